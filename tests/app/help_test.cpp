/*
 * Follows a help request from its number to what the user sees. A request is first translated,
 * which folds groups of ids together and turns commands into pop-ups, and then resolved to a page,
 * a pop-up or nothing. Further tests hold these results against the help pages on disk, so texts,
 * anchors and links cannot drift apart unnoticed. The last tests open pages for real, but with a
 * handler in place of the browser that collects the URLs.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/help.h"
#include "platform/qt/app_dirs.h"

namespace {

struct CTranslateCase {
    uint32_t data;
    unsigned command;
    uint32_t wantData;
    unsigned wantCommand;
};

// The context number of a command is 0x10000 (65536) plus its id: 98536 is 33000. The sort ids
// 33000 to 33050 share the text of 33000, and 98587 (33051) is the first one left alone. The
// category rows from 33100 to 33500 fold to 33100, which is 98636. Window topics and commands
// other than kHelpContext pass through unchanged.
TEST(Help, FoldsSortAndCategoryIdsAndTurnsCommandsIntoPopups) {
    const CTranslateCase cases[] = {
        {98536, kHelpContext, 98536, kHelpContextPopup},  // sort 33000
        {98560, kHelpContext, 98536, kHelpContextPopup},  // sort 33024
        {98586, kHelpContext, 98536, kHelpContextPopup},  // sort 33050
        {98587, kHelpContext, 98587, kHelpContextPopup},  // past the sort ids
        {98636, kHelpContext, 98636, kHelpContextPopup},  // category 33100
        {98736, kHelpContext, 98636, kHelpContextPopup},  // category 33200
        {99036, kHelpContext, 98636, kHelpContextPopup},  // category 33500
        {0x10000 + 32778, kHelpContext, 0x10000 + 32778, kHelpContextPopup},
        {kHelpIdTechnicalSupport, kHelpContext, kHelpIdTechnicalSupport, kHelpContext},
        {kHelpIdMainWindow, kHelpContext, kHelpIdMainWindow, kHelpContext},  // a window
        {0x10000 + 32778, kHelpFinder, 0x10000 + 32778, kHelpFinder},        // not context
    };
    for (const auto& c : cases) {
        const CHelpRequest r = TranslateHelpRequest(c.data, c.command);
        EXPECT_EQ(r.data, c.wantData) << c.data;
        EXPECT_EQ(r.command, c.wantCommand) << c.data;
        EXPECT_TRUE(r.macro.empty());
    }
}

TEST(Help, QuickStartBecomesTheTopicMacro) {
    const CHelpRequest r = TranslateHelpRequest(kHelpIdQuickStart, kHelpContext);
    EXPECT_EQ(r.command, kHelpCommand);
    EXPECT_EQ(r.macro, "JI(\"qvn.hlp>proc\",\"HID_HELP_QUICKSTART\")");
    // The macro made by the first step is fed to the second, which shows that the resolver
    // understands the form the translator writes.
    const CHelpAction a = ResolveHelpRequest(r);
    EXPECT_EQ(a.kind, CHelpAction::Page);
    EXPECT_EQ(a.page, "quickstart.html");
}

// These rows give untranslated ids: 33017 arrives at the sort text and 33201 at the category text
// because of the folding. An id without a text, such as 0x10000 + 1, opens the index page rather
// than an empty pop-up.
TEST(Help, ResolvesRequestsToPagesAndPopups) {
    struct {
        uint32_t data;
        unsigned command;
        CHelpAction::Kind kind;
        const char* page;
        const char* anchor;
    } cases[] = {
        {kHelpIdTechnicalSupport, kHelpContext, CHelpAction::Page, "support.html", ""},
        {kHelpIdMainWindow, kHelpContext, CHelpAction::Page, "mainwindow.html", ""},
        {0, kHelpFinder, CHelpAction::Page, "index.html", ""},
        {0, kHelpContents, CHelpAction::Page, "index.html", ""},
        {0x20000 + 999, kHelpContext, CHelpAction::Page, "index.html", ""},
        {0x10000 + 32775, kHelpContext, CHelpAction::Popup, "menu-network.html", "cmd-32775"},
        {0x10000 + 33017, kHelpContext, CHelpAction::Popup, "lists.html", "sort"},
        {0x10000 + 33201, kHelpContext, CHelpAction::Popup, "categories.html", "choose"},
        {0x10000 + 1, kHelpContext, CHelpAction::Page, "index.html", ""},  // no text
        {0, kHelpQuit, CHelpAction::None, "", ""},
    };
    for (const auto& c : cases) {
        const CHelpAction a = ResolveHelp(c.data, c.command);
        EXPECT_EQ(a.kind, c.kind) << c.data;
        EXPECT_EQ(a.page, c.page) << c.data;
        EXPECT_EQ(a.anchor, c.anchor) << c.data;
        // A pop-up is shown from its own title and text, so both must be filled in; its page and
        // anchor serve the link to more help.
        if (a.kind == CHelpAction::Popup) {
            EXPECT_FALSE(a.title.empty());
            EXPECT_FALSE(a.text.empty());
        }
    }
}

TEST(Help, EveryToolBarAndMenuCommandHasAWhatsThisText) {
    for (int id : {57600, 57601, 57603, 57635, 57634, 57637, 57607, 57664, 57669, 32906,
                   32843, 32844, 32858, 32868, 32790, 32812, 32813, 32807, 32778, 32775,
                   32804, 32839, 32787, 32780, 32779, 32826, 32864, 32903, 32883, 32848})
        EXPECT_TRUE(CommandWhatsThis(id).startsWith("<b>")) << id;
    // An id without a text gives an empty string, not a placeholder.
    EXPECT_TRUE(CommandWhatsThis(1).isEmpty());
}

// Returns an empty string for a page that cannot be opened, so the callers below treat empty as
// missing.
QString ReadPage(const QString& name) {
    QFile f(HelpDirectory() + '/' + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The pages ship with the program: every page a command or topic names exists in the
// data directory of the build tree, with the anchor the pop-up links to, and every
// link between the pages leads to a page that exists.
TEST(Help, PagesAndAnchorsThatTheProgramOpensExist) {
    // This stops the test at once when the directory itself is wrong, and names it, instead of
    // failing for each page.
    ASSERT_TRUE(QFileInfo(HelpDirectory() + "/index.html").isFile())
        << HelpDirectory().toStdString();
    // The whole range of ids is tried rather than a list, so a command added within it is checked
    // without a change here. Ids without help are passed over.
    for (int id = 32700; id < 60000; ++id) {
        const CHelpAction a = CommandHelp(id);
        if (a.kind == CHelpAction::None)
            continue;
        const QString page = ReadPage(QString::fromStdString(a.page));
        ASSERT_FALSE(page.isEmpty()) << a.page;
        EXPECT_TRUE(page.contains(QString("id=\"%1\"").arg(QString::fromStdString(a.anchor))))
            << a.page << "#" << a.anchor;
    }
    for (const char* page : {"support.html", "quickstart.html", "mainwindow.html"})
        EXPECT_FALSE(ReadPage(page).isEmpty()) << page;
    EXPECT_TRUE(ReadPage("lists.html").contains("id=\"sort\""));
    EXPECT_TRUE(ReadPage("categories.html").contains("id=\"choose\""));

    // Only plain lower-case file names match, so web addresses, with their colon and slashes, are
    // left out. For href="lists.html#sort" the first capture is "lists.html"; the fragment is
    // matched but not looked up.
    const QRegularExpression link("href=\"([a-z\\-]+\\.(?:html|css))(#[a-z0-9\\-]+)?\"");
    const QStringList pages = QDir(HelpDirectory()).entryList({"*.html"});
    // Without a minimum, an empty listing would let the loop below pass without checking a single
    // link.
    EXPECT_GE(pages.size(), 12);
    for (const QString& name : pages) {
        auto it = link.globalMatch(ReadPage(name));
        while (it.hasNext()) {
            const auto m = it.next();
            EXPECT_TRUE(QFileInfo(HelpDirectory() + '/' + m.captured(1)).isFile())
                << name.toStdString() << " -> " << m.captured(1).toStdString();
        }
    }
}

// Receives the URLs the desktop is asked to open.
class CUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The desktop services call this slot by its name, which is why the class needs Q_OBJECT and
    // the moc include at the end.
    void Open(const QUrl& url) { urls.push_back(url); }
};

TEST(Help, OpensPagesAndReleaseNotesAsFileUrls) {
    CUrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    EXPECT_TRUE(OpenHelpPage(nullptr, "lists.html", "sort"));
    WinHelp(nullptr, kHelpIdQuickStart, kHelpContext);
    EXPECT_TRUE(OpenReleaseNotes(nullptr));
    // The handler is removed before the fatal check below, so a failure cannot leave the catcher
    // registered after it is destroyed.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[0].fileName(), "lists.html");
    EXPECT_EQ(catcher.urls[0].fragment(), "sort");
    EXPECT_TRUE(catcher.urls[0].isLocalFile());
    EXPECT_EQ(catcher.urls[1].fileName(), "quickstart.html");
    EXPECT_EQ(catcher.urls[2].toLocalFile(), ReleaseNotesPath());
}

TEST(Help, MissingPageIsReportedWithItsPathAndNotOpened) {
    CUrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    QString shown;
    // The message box runs its own event loop inside OpenHelpPage, so the code that reads and
    // closes it must be queued before the call. The timer fires once that loop runs; accepting the
    // box lets the call return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                shown = box->text();
                box->accept();
            }
        }
    });
    EXPECT_FALSE(OpenHelpPage(nullptr, "no-such-page.html"));
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_TRUE(catcher.urls.isEmpty());
    EXPECT_EQ(shown, "Error: file '" + HelpDirectory() + "/no-such-page.html' not found");
}

}  // namespace

#include "help_test.moc"
