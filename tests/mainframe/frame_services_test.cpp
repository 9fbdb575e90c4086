// The frame's services to the rest of the program: the credentials prompt with the
// stopped updates around it, the dial-up login through the same prompt, the end of
// the desktop session and the recent-file list.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "document/ledgerwick_doc.h"
#include "frame_fixture.h"
#include "viewlogic/command_ids.h"
#include "quotes/network_state.h"

// The tests call the frame's services directly and look at what reaches the scripted prompt, the
// fake dialler and the settings store. A prompt leaves updates running only when it is answered
// with something; after a cancel or an empty answer they stay stopped until OnGo. The dial-up
// login follows the same rule, with the connection's name as the realm. Session end and the recent
// files are checked through the stored values, the latter also through a second frame that reads
// them back.
TEST_F(FrameTest, PromptCredentialsRestoresTheUpdatesOnlyOnAnAnswer) {
    auto frame = MakeFrame();
    ASSERT_FALSE(frame->AreUpdatesStopped());
    m_prompt.AnswerWith("dXNlcjpwdw==");
    std::string credentials;
    EXPECT_TRUE(frame->PromptCredentials("Proxy Server", credentials, "Authentication Required"));
    EXPECT_EQ(credentials, "dXNlcjpwdw==");
    EXPECT_FALSE(frame->AreUpdatesStopped());
    ASSERT_EQ(m_prompt.m_requests.size(), 1u);
    EXPECT_EQ(m_prompt.m_requests[0].m_strRealm, "Proxy Server");
    EXPECT_EQ(m_prompt.m_requests[0].m_strCaption, "Authentication Required");

    // Cancelled, or answered with nothing: updates stay stopped until "Go".
    m_prompt.m_answer = nullptr;
    EXPECT_FALSE(frame->PromptCredentials("Proxy Server", credentials));
    EXPECT_TRUE(frame->AreUpdatesStopped());
    // A cancelled prompt must leave the caller's string as it was.
    EXPECT_EQ(credentials, "dXNlcjpwdw==");
    // Updates are started again first, so that the stop seen below comes from the empty answer and
    // not from the earlier cancel.
    frame->OnGo();
    m_prompt.AnswerWith("");
    EXPECT_FALSE(frame->PromptCredentials("Proxy Server", credentials));
    EXPECT_TRUE(frame->AreUpdatesStopped());
}

TEST_F(FrameTest, DialUpAsksForItsLoginInTheAuthenticationPrompt) {
    m_store.WriteNumber(kSectionSettings, "ras_enabled", 1);
    m_store.WriteText(kSectionSettings, "ras_connection", "Work modem");
    auto frame = MakeFrame();
    // Fills in the user and password separately, because the dialler takes them as two values.
    m_prompt.m_answer = [](CCredentialsRequest& r) {
        r.m_strUser = "jo";
        r.m_strPassword = "secret";
        return true;
    };
    frame->GetNetworkState()->DialConnection();
    ASSERT_EQ(m_prompt.m_requests.size(), 1u);
    EXPECT_EQ(m_prompt.m_requests[0].m_strRealm, "Work modem");
    EXPECT_EQ(m_prompt.m_requests[0].m_strCaption, "Authentication Required");
    ASSERT_EQ(m_dialUp.m_dials.size(), 1u);
    EXPECT_EQ(m_dialUp.m_dials[0].entry, "Work modem");
    EXPECT_EQ(m_dialUp.m_dials[0].user, "jo");
    EXPECT_EQ(m_dialUp.m_dials[0].password, "secret");
    EXPECT_FALSE(frame->AreUpdatesStopped());

    // Cancelled: no dial, and the updates wait for "Go".
    m_prompt.m_answer = nullptr;
    frame->GetNetworkState()->DialConnection();
    // Still the one dial from before, so the cancelled prompt started none.
    EXPECT_EQ(m_dialUp.m_dials.size(), 1u);
    EXPECT_TRUE(frame->AreUpdatesStopped());
}

TEST_F(FrameTest, TheEndOfTheSessionSavesPlacementAndSettingsButNotTheDocumentPath) {
    m_store.WriteText(kSectionSettings, "document_path", "/kept.stk");
    auto frame = MakeFrame();
    // Gives the document a path that differs from the stored one, so an overwritten
    // "document_path" would show.
    ASSERT_TRUE(frame->GetDocument().OnSaveDocument(Path("now.stk")));
    frame->show();
    frame->OnEndSession();
    EXPECT_EQ(m_store.ReadInt(kSectionSettings, "profile_version", 0), 3);
    EXPECT_TRUE(m_store.ReadNumber(kSectionSettings, "wp.showCmd").has_value());
    EXPECT_EQ(m_store.ReadText(kSectionSettings, "document_path").value_or(""), "/kept.stk");
}

TEST_F(FrameTest, TheRecentFileListKeepsFourDocumentsLastFirst) {
    {
        auto frame = MakeFrame();
        CLedgerwickDoc& doc = frame->GetDocument();
        // Opening b.stk again moves it to the front instead of adding it twice. The order becomes
        // b, e, d, c, and a.stk falls off the end.
        for (const char* name : {"a.stk", "b.stk", "c.stk", "d.stk", "e.stk", "b.stk"}) {
            // Saved first, because the file must exist before it can be opened.
            ASSERT_TRUE(doc.OnSaveDocument(Path(name)));
            ASSERT_TRUE(doc.OnOpenDocument(Path(name)));
        }
        frame->SaveSettings();
    }
    EXPECT_EQ(m_store.ReadText(kSectionRecentFiles, "File1").value_or(""), Path("b.stk"));
    EXPECT_EQ(m_store.ReadText(kSectionRecentFiles, "File2").value_or(""), Path("e.stk"));
    EXPECT_EQ(m_store.ReadText(kSectionRecentFiles, "File4").value_or(""), Path("c.stk"));

    auto frame = MakeFrame();
    QMenu* file = frame->menuBar()->actions().first()->menu();
    // The recent entries are read after this signal, which a real opening of the menu would send.
    emit file->aboutToShow();
    QStringList recent;
    // Each action's data holds its command id, and the four recent entries use the ids from
    // kCmdFileMru1 to kCmdFileMru1 + 3.
    for (QAction* a : file->actions())
        if (a->data().toInt() >= kCmdFileMru1 && a->data().toInt() < kCmdFileMru1 + 4)
            recent << a->text();
    ASSERT_EQ(recent.size(), 4);
    EXPECT_TRUE(recent[0].startsWith("&1 ")) << recent[0].toStdString();
    EXPECT_TRUE(recent[0].endsWith("b.stk"));
    // Picking one opens it.
    for (QAction* a : file->actions())
        if (a->data().toInt() == kCmdFileMru1 + 1)
            a->trigger();
    EXPECT_EQ(frame->GetDocument().GetPathName(), Path("e.stk"));
}
