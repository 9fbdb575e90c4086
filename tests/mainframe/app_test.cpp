// Start-up: the command line, the document rules, the server-file report and the
// switches that override the stored settings.
#include <QFile>

#include "app/ledgerwick_app.h"
#include "app/start_options.h"
#include "document/ledgerwick_doc.h"
#include "frame_fixture.h"

namespace {

CStartOptions Parse(std::vector<std::string> args, int* status = nullptr) {
    CStartOptions options;
    std::string out;
    const int s = ParseStartArguments(args, options, out);
    if (status)
        *status = s;
    return options;
}

}  // namespace

TEST(StartArguments, SwitchesAreExactWordsAndEverythingElseIsTheDocument) {
    EXPECT_TRUE(Parse({"/offline"}).m_bStop);
    EXPECT_TRUE(Parse({"-stop"}).m_bStop);
    EXPECT_FALSE(Parse({"-Offline"}).m_bStop);
    EXPECT_TRUE(Parse({"-Offline"}).m_strDocument.empty());
    const CStartOptions both = Parse({"-dialup", "/lan", "-proxy", "-noproxy"});
    EXPECT_TRUE(both.m_bDialUp && both.m_bLan && both.m_bProxy && both.m_bNoProxy);
    EXPECT_EQ(Parse({"/home/me/stocks.stk"}).m_strDocument, "/home/me/stocks.stk");
    EXPECT_EQ(Parse({"/stop/x.stk"}).m_strDocument, "/stop/x.stk");
    EXPECT_EQ(Parse({"rel.stk", "-stop"}).m_strDocument, "rel.stk");
}

TEST(StartArguments, HelpVersionAndUnknownLongOptions) {
    CStartOptions options;
    std::string out;
    EXPECT_EQ(ParseStartArguments({"--help"}, options, out), 0);
    EXPECT_NE(out.find("Usage: quorvane"), std::string::npos);
    EXPECT_EQ(ParseStartArguments({"--version"}, options, out), 0);
    EXPECT_EQ(out, "Quorvane 2.5b3\n");
    EXPECT_EQ(ParseStartArguments({"--frobnicate"}, options, out), 2);
    EXPECT_NE(out.find("Usage: quorvane"), std::string::npos);
    const char* qt[] = {"quorvane", "--platform", "offscreen", "--reverse", "x.stk"};
    EXPECT_EQ(CheckEarlyArguments(5, qt, out), -1);
    const char* bad[] = {"quorvane", "--platform", "offscreen", "--nope"};
    EXPECT_EQ(CheckEarlyArguments(4, bad, out), 2);
}

class AppTest : public FrameTest {
protected:
    std::unique_ptr<CLedgerwickApp> Start(const CStartOptions& options) {
        auto app = std::make_unique<CLedgerwickApp>(Env());
        app->m_bStartupDialogs = false;
        EXPECT_TRUE(app->InitInstance(options));
        return app;
    }
};

TEST_F(AppTest, SwitchesOverrideTheStoredSettings) {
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
    auto app = Start({});
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages[0], "'" + Path("gone.stk") + "' does not exist; Creating new document.");
    EXPECT_TRUE(app->GetMainFrame()->GetDocument().GetPathName().empty());
    EXPECT_TRUE(app->GetMainFrame()->isVisible());
}

TEST_F(AppTest, TheCommandLineDocumentWinsOverTheStoredOne) {
    {
        auto app = Start({});
        ASSERT_TRUE(app->GetMainFrame()->GetDocument().OnSaveDocument(Path("a.stk")));
        ASSERT_TRUE(app->GetMainFrame()->GetDocument().OnSaveDocument(Path("b.stk")));
    }
    m_store.WriteText(kSectionSettings, "document_path", Path("a.stk"));
    CStartOptions options;
    options.m_strDocument = Path("b.stk");
    auto app = Start(options);
    EXPECT_EQ(app->GetMainFrame()->GetDocument().GetPathName(), Path("b.stk"));
    EXPECT_EQ(app->GetMainFrame()->windowTitle(), "Quorvane - b.stk");
}

TEST_F(AppTest, AMissingServerFileIsReportedWithTheFoldersSearched) {
    QFile::remove(QString::fromStdString(Path(kServerFileName)));
    auto app = Start({});
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(
        m_messages[0].rfind("An error has occurred while opening one or more required files.", 0),
        0u);
    EXPECT_NE(m_messages[0].find("\"qvn.dat\" was not found in " + m_dir.path().toStdString()),
              std::string::npos);
    // Every tick keeps automatic updates off while no file is loaded.
    app->GetMainFrame()->OnTick();
    EXPECT_FALSE(app->GetMainFrame()->AreUpdatesActive());
}
