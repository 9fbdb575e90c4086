// The main window offscreen: what its creation sets up, status panes, placement,
// closing, the server combo and the version text that requests carry.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include "document/ledgerwick_doc.h"
#include "frame_fixture.h"
#include "viewlogic/command_ids.h"
#include "mainframe/command_table.h"
#include "mainframe/version_text.h"
#include "mainframe/window_placement.h"

namespace {

// Counts enabled servers up to the second one and gives -1 when there are fewer than two. The
// tests around it mostly work in pairs of frames: one frame changes or saves something, and a
// second one built on the same store must show it. Others send Qt signals and events by hand and
// read the panes, combos and window state afterwards. Placement tests compare single stored
// numbers as well as the restored window, so both the saved form and its effect are fixed.
int32_t SecondEnabledServerId(const CServerList& servers) {
    int seen = 0;
    for (int i = 0; i < servers.GetCount(); ++i)
        if (servers.GetServer(i)->m_nEnabled && ++seen == 2)
            return servers.GetServer(i)->m_nId;
    return -1;
}

}  // namespace

TEST_F(FrameTest, CreationFillsTheServerComboSelectsTheStoredServerAndStartsTheTimer) {
    CServerList probe;
    {
        // A first frame is needed only to learn the server ids, as the list comes with the frame.
        // The second server is chosen so that a frame that simply takes the first one fails.
        auto frame = MakeFrame();
        m_store.WriteNumber(kSectionSettings, "quote_server",
                            SecondEnabledServerId(*frame->GetServerList()));
    }
    auto frame = MakeFrame();
    const CServerList& servers = *frame->GetServerList();
    int enabled = 0;
    // Disabled servers are left out of the combo, so its count is compared with the enabled ones
    // and not with GetCount().
    for (int i = 0; i < servers.GetCount(); ++i)
        enabled += servers.GetServer(i)->m_nEnabled ? 1 : 0;
    QComboBox* combo = frame->ServerCombo();
    EXPECT_EQ(combo->count(), enabled);
    EXPECT_EQ(combo->width(), 160);
    EXPECT_EQ(frame->CategoryCombo()->width(), 130);
    const int32_t wanted = SecondEnabledServerId(servers);
    EXPECT_EQ(servers.GetCurrentServerId(), wanted);
    EXPECT_EQ(combo->currentIndex(), CMainFrame::FindServerInCombo(combo, wanted));
    // A search that finds nothing and a combo without a selection could both give -1 and pass the
    // line above; this rules that out.
    EXPECT_GE(combo->currentIndex(), 0);
    EXPECT_TRUE(frame->IsTimerRunning());
    EXPECT_TRUE(frame->IsServerFileLoaded());
    // Three bars, the network bar beside the standard bar, the symbol bar below.
    const auto bars = frame->findChildren<QToolBar*>();
    EXPECT_EQ(bars.size(), 3);
    // toolBarBreak tells whether a bar starts a new row: true for the symbol bar, false for the
    // network bar.
    EXPECT_EQ(frame->toolBarBreak(frame->findChild<QToolBar*>("symbolBar")), true);
    EXPECT_EQ(frame->toolBarBreak(frame->findChild<QToolBar*>("networkBar")), false);
}

TEST_F(FrameTest, ChoosingAServerInTheComboMakesItCurrent) {
    auto frame = MakeFrame();
    QComboBox* combo = frame->ServerCombo();
    ASSERT_GE(combo->count(), 2);
    const int other = combo->currentIndex() == 0 ? 1 : 0;
    combo->setCurrentIndex(other);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself.
    emit combo->activated(other);
    // The combo stores each server as an untyped pointer, so the cast must name exactly this type.
    const auto* server = static_cast<const CServerInfo*>(combo->itemData(other).value<void*>());
    EXPECT_EQ(frame->GetServerList()->GetCurrentServerId(), server->m_nId);
}

TEST_F(FrameTest, VersionTextAndPlatformGoIntoRequests) {
    auto frame = MakeFrame();
    EXPECT_EQ(frame->GetVersionText(), "2.5b3");
    EXPECT_EQ(frame->GetOsName(), "Linux");
}

TEST(VersionText, FormatsTheVersionCode) {
    // The rows fit a code of two digits for the major number, one each for minor, patch and stage,
    // and three for the build: 02 5 0 6 003 gives "2.5b3" and 02 5 1 8 000 gives "2.5.1". A zero
    // patch is not shown. The short code "1" reads as if filled with zeros on the right, so its
    // major number is 10.
    const struct {
        const char* code;
        const char* text;
    } cases[] = {{"02506003", "2.5b3"},  {"02508000", "2.5"},   {"02518000", "2.5.1"},
                 {"01002012", "1.0d12"}, {"03104007", "3.1a7"}, {"00000000", "0.0"},
                 {"1", "10.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatVersionCode(c.code), c.text) << c.code;
}

TEST_F(FrameTest, StatusTextsGoToTheMessageLabelAndKeepTheUpdatePane) {
    auto frame = MakeFrame();
    frame->show();
    frame->SetStatusText("Connecting to Demo...");
    EXPECT_EQ(frame->MessagePaneText(), "Connecting to Demo...");
    // The text must sit in the label and not in QStatusBar's own temporary message, which would
    // hide the update pane.
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(frame->UpdatePane()->isVisible());
    EXPECT_EQ(frame->UpdatePane()->width(), 200);
    // A command's prompt covers pane 0 while it shows and the text comes back.
    QAction* stop = frame->Commands().Action(kCmdStop);
    stop->showStatusText(frame.get());
    EXPECT_EQ(frame->MessagePaneText(), stop->statusTip());
    // An empty tip is how Qt reports that a prompt has ended.
    QStatusTipEvent end{QString()};
    QApplication::sendEvent(frame.get(), &end);
    EXPECT_EQ(frame->MessagePaneText(), "Connecting to Demo...");
}

TEST_F(FrameTest, TheTickShowsTheUpdateStatus) {
    m_store.WriteNumber(kSectionSettings, "autoupdate", 0);
    auto frame = MakeFrame();
    frame->OnTick();
    EXPECT_EQ(frame->UpdatePaneText(), "Updates are off");
}

// No application is started here, so commands that the frame does not handle itself stay disabled.
TEST_F(FrameTest, CommandsWithoutHandlersAreDisabled) {
    auto frame = MakeFrame();
    for (int id : {kCmdPreferences, kCmdImport, kCmdNews, kCmdUpdateWizard})
        EXPECT_FALSE(frame->Commands().Action(id)->isEnabled()) << id;
    EXPECT_TRUE(frame->Commands().Action(kCmdFileNew)->isEnabled());
    EXPECT_TRUE(frame->Commands().Action(kCmdAlwaysOnTop)->isEnabled());
}

TEST_F(FrameTest, PlacementIsSavedAndRestored) {
    {
        auto frame = MakeFrame();
        frame->setGeometry(100, 120, 640, 400);
        frame->show();
        frame->SaveWindowPlacement();
    }
    EXPECT_EQ(m_store.ReadInt(kSectionSettings, "wp.left", -9), 100);
    EXPECT_EQ(m_store.ReadInt(kSectionSettings, "wp.top", -9), 120);
    // Right and bottom are stored as edges, not sizes: 100 + 640 = 740 and 120 + 400 = 520. The
    // fallback of -9 cannot be mistaken for any of these values.
    EXPECT_EQ(m_store.ReadInt(kSectionSettings, "wp.right", -9), 740);
    EXPECT_EQ(m_store.ReadInt(kSectionSettings, "wp.bottom", -9), 520);
    EXPECT_EQ(m_store.ReadInt(kSectionSettings, "wp.showCmd", -9), CWindowPlacement::kShowNormal);

    auto frame = MakeFrame();
    ASSERT_TRUE(frame->RestoreWindowPlacement(-1));
    EXPECT_EQ(frame->geometry(), QRect(100, 120, 640, 400));
}

TEST_F(FrameTest, APlacementOffTheScreenIsRefused) {
    // Stored as maximised on purpose: a refused placement must not maximise the window either.
    m_store.WriteNumber(kSectionSettings, "wp.showCmd", CWindowPlacement::kShowMaximized);
    m_store.WriteNumber(kSectionSettings, "wp.left", 20000);
    m_store.WriteNumber(kSectionSettings, "wp.top", 20000);
    m_store.WriteNumber(kSectionSettings, "wp.right", 20600);
    m_store.WriteNumber(kSectionSettings, "wp.bottom", 20400);
    auto frame = MakeFrame();
    const QRect before = frame->geometry();
    EXPECT_FALSE(frame->RestoreWindowPlacement(-1));
    EXPECT_EQ(frame->geometry(), before);
    EXPECT_FALSE(frame->isMaximized());
    // Nothing stored at all is refused the same way.
    CMemorySettingsStore empty;
    EXPECT_FALSE(CWindowPlacement::Load(empty).IsOnScreen(QRect(0, 0, 1280, 800)));
}

TEST_F(FrameTest, AMaximisedWindowOpensMaximisedAndRestoresToItsRectangle) {
    {
        auto frame = MakeFrame();
        // This normal rectangle has to survive the maximised state, so it is set before
        // showMaximized.
        frame->setGeometry(50, 60, 500, 300);
        frame->show();
        frame->showMaximized();
        frame->SaveWindowPlacement();
    }
    EXPECT_EQ(m_store.ReadInt(kSectionSettings, "wp.showCmd", 0), CWindowPlacement::kShowMaximized);
    EXPECT_TRUE(m_store.ReadInt(kSectionSettings, "wp.flags", 0) &
                CWindowPlacement::kRestoreToMaximized);
    auto frame = MakeFrame();
    ASSERT_TRUE(frame->RestoreWindowPlacement(-1));
    EXPECT_TRUE(frame->isMaximized());
    frame->showNormal();
    // Only the size is compared, not the position.
    EXPECT_EQ(frame->geometry().size(), QSize(500, 300));
}

TEST_F(FrameTest, ClosingSavesSettingsAndTheAbsoluteDocumentPath) {
    auto frame = MakeFrame();
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(frame->GetDocument().OnSaveDocument(Path("rel.stk")));
    // The document is opened by its bare name from inside its folder, so the stored path is
    // absolute only if the frame completes it.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    ASSERT_TRUE(frame->GetDocument().OnOpenDocument("rel.stk"));
    frame->show();
    EXPECT_TRUE(frame->close());
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow, and only after the close that may still need it.
    QDir::setCurrent(cwd);
    EXPECT_EQ(m_store.ReadText(kSectionSettings, "document_path").value_or(""), Path("rel.stk"));
    EXPECT_EQ(m_store.ReadInt(kSectionSettings, "profile_version", 0), 3);
    EXPECT_TRUE(m_store.ReadNumber(kSectionSettings, "wp.left").has_value());
}

TEST_F(FrameTest, CancellingTheSaveQuestionKeepsTheWindowButSavesTheSettings) {
    auto frame = MakeFrame();
    frame->show();
    // Without unsaved changes there would be no question to cancel.
    frame->GetDocument().SetModifiedFlag(true);
    m_answers = {kIdCancel};
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    // The settings are saved although the close was cancelled.
    EXPECT_EQ(m_store.ReadInt(kSectionSettings, "profile_version", 0), 3);
    ASSERT_EQ(m_messages.size(), 1u);
}

TEST_F(FrameTest, AlwaysOnTopFollowsTheSettingAndIsAppliedAtCreation) {
    m_store.WriteNumber(kSectionSettings, "topmost", 1);
    auto frame = MakeFrame();
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(frame->GetSettings().m_nTopMost, 1);
    frame->show();
    frame->Commands().Execute(kCmdAlwaysOnTop);
    EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(frame->GetSettings().m_nTopMost, 0);
    // Changing window flags hides a Qt window, so the command has to show it again.
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->Commands().Action(kCmdAlwaysOnTop)->isChecked());
}

TEST_F(FrameTest, AMenuPromptCoversTheWholeStatusBarWhileTheMenuIsOpen) {
    auto frame = MakeFrame();
    frame->show();
    frame->SetStatusText("Idle");
    QMenu* menu = frame->menuBar()->actions().first()->menu();
    // Opened for real instead of by a signal, because the prompt depends on the menu being the
    // active popup, as the next line checks.
    menu->popup(frame->mapToGlobal(QPoint(10, 10)));
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    QAction* open = frame->Commands().Action(kCmdFileOpen);
    // Highlights the entry without running it, which is enough to send its status tip.
    menu->setActiveAction(open);
    EXPECT_EQ(frame->MessagePaneText(), open->statusTip());
    // Unlike the prompt outside a menu, which covers only the message pane, this one hides the
    // update pane too.
    EXPECT_FALSE(frame->UpdatePane()->isVisible());
    menu->hide();
    EXPECT_EQ(frame->MessagePaneText(), "Idle");
    EXPECT_TRUE(frame->UpdatePane()->isVisible());
}
