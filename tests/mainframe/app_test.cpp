// Start-up: the command line, the document rules, the server-file report and the
// switches that override the stored settings.
#include <QFile>

#include "app/ledgerwick_app.h"
#include "app/start_options.h"
#include "document/ledgerwick_doc.h"
#include "frame_fixture.h"
#include "viewlogic/command_ids.h"
#include "mainframe/command_table.h"

namespace {

// Start-up is tested at three depths: the raw argument check, the parsed switches, and a whole
// application started on the fixture's environment. Parse takes the arguments without the program
// name, while CheckEarlyArguments gets a complete argument array with its count. Start then passes
// the parsed switches to InitInstance, which applies them on top of the stored settings. Anything
// a test wants stored must therefore be in m_store before Start is called.
CLedgerwickCommandLineInfo Parse(const std::vector<std::string>& args) {
    CLedgerwickCommandLineInfo info;
    info.Parse(args);
    return info;
}

}  // namespace

// A result of 0 follows an answered request, 2 an unknown long option, and -1 means that nothing
// here stops the start.
TEST(EarlyArguments, HelpVersionAndUnknownLongOptionsLeaveQtsOwnAlone) {
    std::string out;
    const char* help[] = {"quorvane", "--help"};
    EXPECT_EQ(CheckEarlyArguments(2, help, out), 0);
    EXPECT_NE(out.find("Usage: quorvane"), std::string::npos);
    const char* version[] = {"quorvane", "--version"};
    EXPECT_EQ(CheckEarlyArguments(2, version, out), 0);
    // Compares the whole text, so the help left in the same string by the previous call must have
    // been replaced.
    EXPECT_EQ(out, "Quorvane 2.5b3\n");
    const char* unknown[] = {"quorvane", "--frobnicate"};
    EXPECT_EQ(CheckEarlyArguments(2, unknown, out), 2);
    EXPECT_NE(out.find("--frobnicate"), std::string::npos);
    // The value "offscreen", the file name and the single-dash switch must all pass without being
    // taken for unknown long options.
    const char* qt[] = {"quorvane", "--platform", "offscreen", "--reverse", "x.stk", "-stop"};
    EXPECT_EQ(CheckEarlyArguments(6, qt, out), -1);
    // An accepted Qt option does not end the scan: "--nope" after it is still found.
    const char* bad[] = {"quorvane", "--platform=offscreen", "--nope"};
    EXPECT_EQ(CheckEarlyArguments(3, bad, out), 2);
}

class AppTest : public FrameTest {
protected:
    // The application keeps pointers into this fixture through Env(), so it must be destroyed
    // before the test ends. The dialogs are turned off before InitInstance, which could otherwise
    // open them.
    std::unique_ptr<CLedgerwickApp> Start(const CLedgerwickCommandLineInfo& info = {}) {
        auto app = std::make_unique<CLedgerwickApp>(Env());
        app->m_bStartupDialogs = false;
        EXPECT_TRUE(app->InitInstance(info));
        return app;
    }
};

TEST_F(AppTest, SwitchesOverrideTheStoredSettings) {
    // In the second row "-dialup" wins over "-lan" and dial-up goes from 0 to 1. The last two rows
    // differ only in the host: "-proxy" leaves the proxy at 0 without one and sets it to 1 with
    // "proxy.example".
    const struct {
        std::vector<std::string> args;
        const char* proxyHost;
        int rasBefore, proxyBefore;
        int rasAfter, proxyAfter;
        bool stopped;
    } cases[] = {
        {{"-offline"}, "", 0, 0, 0, 0, true}, {{"-dialup", "-lan"}, "", 0, 0, 1, 0, false},
        {{"-lan"}, "", 1, 0, 0, 0, false},    {{"-proxy", "-noproxy"}, "", 0, 1, 0, 0, false},
        {{"-proxy"}, "", 0, 0, 0, 0, false},  {{"-proxy"}, "proxy.example", 0, 0, 0, 1, false},
    };
    // The store is shared by the rows, so each pass rewrites the three settings that the row
    // depends on.
    for (const auto& c : cases) {
        m_store.WriteNumber(kSectionSettings, "ras_enabled", c.rasBefore);
        m_store.WriteNumber(kSectionSettings, "proxy_enabled", c.proxyBefore);
        m_store.WriteText(kSectionSettings, "proxy_host", c.proxyHost);
        auto app = Start(Parse(c.args));
        const CSettings& s = app->GetMainFrame()->GetSettings();
        EXPECT_EQ(s.m_nRasEnabled, c.rasAfter) << c.args[0];
        EXPECT_EQ(s.m_nProxyEnabled, c.proxyAfter) << c.args[0];
        EXPECT_EQ(app->GetMainFrame()->AreUpdatesStopped(), c.stopped) << c.args[0];
    }
}

TEST_F(AppTest, AMissingDocumentIsReportedAndANewOneOpens) {
    m_store.WriteText(kSectionSettings, "document_path", Path("gone.stk"));
    auto app = Start();
    // Stops the test here if no message came, since the next line reads the first one.
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages[0], "'" + Path("gone.stk") + "' does not exist; Creating new document.");
    EXPECT_TRUE(app->GetMainFrame()->GetDocument().GetPathName().empty());
    EXPECT_TRUE(app->GetMainFrame()->isVisible());
}

TEST_F(AppTest, TheCommandLineDocumentWinsOverTheStoredOne) {
    {
        // This first application only serves to put two real documents on disk.
        auto app = Start();
        ASSERT_TRUE(app->GetMainFrame()->GetDocument().OnSaveDocument(Path("a.stk")));
        ASSERT_TRUE(app->GetMainFrame()->GetDocument().OnSaveDocument(Path("b.stk")));
    }
    // Stored after the first application is gone, so nothing it saved can replace this path.
    m_store.WriteText(kSectionSettings, "document_path", Path("a.stk"));
    auto app = Start(Parse({Path("b.stk")}));
    EXPECT_EQ(app->GetMainFrame()->GetDocument().GetPathName(), Path("b.stk"));
    EXPECT_EQ(app->GetMainFrame()->windowTitle(), "Quorvane - b.stk");
}

TEST_F(AppTest, AMissingServerFileIsReportedWithTheFoldersSearched) {
    // SetUp has already written the file, so it has to go before the application looks for it.
    QFile::remove(QString::fromStdString(Path(kServerFileName)));
    auto app = Start();
    ASSERT_EQ(m_messages.size(), 1u);
    // rfind with position 0 matches only at the start of the text, so 0 means that the message
    // begins with this sentence.
    EXPECT_EQ(
        m_messages[0].rfind("An error has occurred while opening one or more required files.", 0),
        0u);
    EXPECT_NE(m_messages[0].find("\"qvn.dat\" was not found in " + m_dir.path().toStdString()),
              std::string::npos);
    // Every tick keeps automatic updates off while no file is loaded.
    app->GetMainFrame()->OnTick();
    EXPECT_FALSE(app->GetMainFrame()->AreUpdatesActive());
}

TEST_F(AppTest, TheProgramsOwnCommandsAreReady) {
    auto app = Start();
    CCommandTable& commands = app->GetMainFrame()->Commands();
    // A command without a handler is disabled, so an enabled action shows that start-up has
    // connected it.
    for (int id : {kCmdAppAbout, kCmdTipOfTheDay, kCmdReleaseNotes, kCmdQuickStart,
                   kCmdTechnicalSupport, kCmdHelpTopics})
        EXPECT_TRUE(commands.Action(id)->isEnabled()) << id;
    EXPECT_FALSE(commands.Action(kCmdAppAbout)->whatsThis().isEmpty());
}
