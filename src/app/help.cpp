// Help topics, pop-ups and the release notes.
#include "app/help.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <QWhatsThis>
#include <QWidget>

#include "document/string_table.h"
#include "platform/qt/app_dirs.h"
#include "platform/qt/cp1252.h"

namespace {

// Turns a help id with a help command, or a plain command id, into a help page in the browser or a
// small pop-up. WinHelp is the main path: through ResolveHelp, TranslateHelpRequest applies the
// program's rules and ResolveHelpRequest looks the outcome up in the constant tables. The
// CHelpAction that comes back says whether to open a page, show a text or do nothing. Those lookup
// steps touch neither windows nor files, so they can run without a user interface.
// CommandWhatsThis draws on the same command table, and the release notes share OpenFile's check
// for a missing file.
constexpr const char* kHelpFile = "qvn.hlp";
constexpr const char* kHelpWindow = "proc";

struct CCommandHelp {
    // The bare command id, without kHelpIdCommandBase. It also forms the page anchor, so changing
    // an id here means changing the anchor in the HTML page too.
    int id;
    const char* page;
    const char* title;
    // Plain text: PopupText escapes it, so markup written here would show up literally.
    const char* text;
};

// One entry per command; the pages carry the anchor "cmd-<id>" for each.
constexpr CCommandHelp kCommands[] = {
    // File
    {57600, "menu-file.html", "New", "Closes the current document and starts a new, empty one."},
    {57601, "menu-file.html", "Open", "Opens a document (.stk) in place of the current one."},
    {57603, "menu-file.html", "Save",
     "Saves the document under its name; asks for a name the first time."},
    {57604, "menu-file.html", "Save As", "Saves the document under a new name."},
    {32825, "menu-file.html", "Import",
     "Reads symbols or price history from a text file of another finance or charting program."},
    {32796, "menu-file.html", "Export",
     "Writes the symbols and their quotes to a text file in the format you choose."},
    {32807, "menu-file.html", "Export Category",
     "Exports the current category at once with the last export settings."},
    {32916, "menu-file.html", "Set Password",
     "Protects the document with a user name and password that are asked for when it is opened."},
    {57607, "menu-file.html", "Print", "Prints the active list, with its columns and totals."},
    {57609, "menu-file.html", "Print Preview",
     "Shows the pages of the active list as they will be printed."},
    {57606, "menu-file.html", "Print Setup", "Chooses the printer, the paper and the orientation."},
    {57665, "menu-file.html", "Exit",
     "Saves the window layout and settings and quits the program."},
    // Edit
    {57635, "menu-edit.html", "Cut",
     "Copies the selected symbols to the clipboard and deletes them from the document."},
    {57634, "menu-edit.html", "Copy",
     "Copies the selected rows to the clipboard as text, cells separated by tabs."},
    {57637, "menu-edit.html", "Paste", "Adds the symbols on the clipboard to the document."},
    {32815, "menu-edit.html", "Select All", "Selects every row of the list."},
    {57636, "menu-edit.html", "Find", "Finds a symbol or a name in the list."},
    {57645, "menu-edit.html", "Find Next", "Finds the next row that matches the last search."},
    // View
    {59392, "menu-view.html", "Toolbar", "Shows or hides the standard toolbar."},
    {32816, "menu-view.html", "Network Toolbar",
     "Shows or hides the network toolbar with the quote service list."},
    {32820, "menu-view.html", "Symbol Toolbar",
     "Shows or hides the symbol toolbar with the category list."},
    {59393, "menu-view.html", "Status Bar", "Shows or hides the status bar."},
    {32880, "menu-view.html", "Ticker Bar",
     "Shows or hides the ticker bar that scrolls the current category along an edge of the "
     "screen."},
    {32901, "menu-view.html", "Securities", "Shows the list of securities."},
    {32881, "menu-view.html", "Transactions", "Shows the list of portfolio transactions."},
    {32843, "graph.html", "Intraday",
     "Shows the selected symbol's prices of the day in the graph."},
    {32844, "graph.html", "End of Day",
     "Shows the selected symbol's daily high, low, close and volume in the graph."},
    {32858, "graph.html", "Allocation",
     "Shows how the value of the current category is divided among its holdings."},
    {32860, "graph.html", "Split Horizontally", "Shows the graph below the list."},
    {32861, "graph.html", "Split Vertically", "Shows the graph beside the list."},
    {32879, "graph.html", "Close Graph", "Closes the graph pane."},
    {32812, "categories.html", "New Category", "Creates a category to group symbols."},
    {32813, "categories.html", "Delete Category",
     "Deletes the current category; its symbols stay in the document."},
    {32878, "categories.html", "Rename Category", "Renames the current category."},
    {32811, "categories.html", "Category", "Chooses the category whose symbols the list shows."},
    {32818, "lists.html", "Ascending", "Reverses the order of the sorted list."},
    {32790, "lists.html", "View Properties", "Chooses, orders and sizes the columns of the list."},
    {32791, "menu-view.html", "Always on Top", "Keeps the main window above other windows."},
    {32782, "preferences.html", "General Preferences",
     "Changes the program's preferences: updates, display, alerts, network, history and more."},
    // Symbol
    {32780, "menu-symbol.html", "New Symbol",
     "Adds a symbol to the document and the current category."},
    {32779, "menu-symbol.html", "Delete Symbol", "Deletes the selected symbols from the document."},
    {32826, "menu-symbol.html", "Rename Symbol", "Changes the ticker symbol of the selected row."},
    {32781, "menu-symbol.html", "Update Selected",
     "Requests fresh quotes for the selected symbols."},
    {32778, "menu-symbol.html", "Update All", "Requests fresh quotes for every symbol."},
    {32788, "menu-symbol.html", "Clear Alert", "Acknowledges the alerts of the selected symbols."},
    {32789, "menu-symbol.html", "Clear All Alerts",
     "Acknowledges the alerts of every listed symbol."},
    {32795, "menu-symbol.html", "Enter Purchase",
     "Records a purchase of the selected symbol as a new lot."},
    {32840, "menu-symbol.html", "Enter Sale", "Records a sale of shares of the selected symbol."},
    {32842, "menu-symbol.html", "Set Value", "Sets the balance of a cash account."},
    {32783, "menu-symbol.html", "Enter Dividend", "Records a dividend paid into a cash account."},
    {32918, "menu-symbol.html", "Enter Interest", "Records interest paid into a cash account."},
    {32784, "menu-symbol.html", "Enter Deposit", "Records a deposit into a cash account."},
    {32919, "menu-symbol.html", "Enter Withdrawal", "Records a withdrawal from a cash account."},
    {32868, "menu-symbol.html", "News",
     "Opens the news page of the selected symbol in the browser."},
    {32915, "menu-symbol.html", "Get History Data",
     "Downloads the price history of the selected symbol."},
    {32839, "menu-symbol.html", "Lookup", "Finds the ticker symbol of a company by its name."},
    {32814, "menu-symbol.html", "Categories",
     "Chooses the categories the selected symbols belong to."},
    {32787, "menu-symbol.html", "Properties",
     "Shows and changes the settings of the selected symbols: name, alerts, quote service, history "
     "and holdings."},
    // Network
    {32775, "menu-network.html", "Stop",
     "Cancels every quote request and pauses automatic updates until Go."},
    {32804, "menu-network.html", "Go", "Resumes automatic updates after Stop."},
    {32810, "menu-network.html", "Quote Service",
     "Chooses the quote service that symbols without their own service use."},
    // Help
    {57667, "menu-help.html", "Help Topics", "Opens the contents of this help."},
    {57669, "menu-help.html", "What's This?", "Shows help for the next item you click."},
    {32883, "menu-help.html", "Quick Start Guide", "Opens the quick start guide."},
    {32864, "menu-help.html", "Tip of the Day", "Shows a tip about the program."},
    {32903, "menu-help.html", "Release Notes", "Shows what is new in this version."},
    {32848, "menu-help.html", "Technical Support", "How to get help with the program."},
    {32882, "menu-help.html", "Online Product Information",
     "Opens the product page in the browser."},
    {32906, "menu-help.html", "Software Update Wizard",
     "Checks for a newer version of the program and of the quote service file."},
    {57664, "menu-help.html", "About", "Shows the program's version."},
};

// Topics that open a page rather than a pop-up, by help id.
struct CIdTopic {
    // A full help id with its base included, unlike the ids in kCommands. It is compared after
    // folding, so a sort or category topic is listed under the first id of its range.
    uint32_t id;
    const char* page;
    const char* anchor;
};
constexpr CIdTopic kIdTopics[] = {
    {kHelpIdTechnicalSupport, "support.html", ""},
    {kHelpIdSortFirst, "lists.html", "sort"},
    {kHelpIdCategoryFirst, "categories.html", "choose"},
    {kHelpIdMainWindow, "mainwindow.html", ""},
};

// Topic names of help macros.
struct CNamedTopic {
    const char* name;
    const char* page;
};
// A topic missing from this table is no error: ResolveHelpRequest falls back to the contents page.
constexpr CNamedTopic kNamedTopics[] = {
    {kQuickStartTopic, "quickstart.html"},
};

constexpr const char* kContentsPage = "index.html";

// The anchor may be left empty, in which case HelpPageUrl adds no fragment and the page opens at
// its top.
CHelpAction PageAction(const char* page, const char* anchor = "") {
    CHelpAction action;
    action.kind = CHelpAction::Page;
    action.page = page;
    action.anchor = anchor;
    return action;
}

// The range is half open, 65536 to 131071. Window ids such as kHelpIdMainWindow (131200) fall
// outside it, so a context request for them keeps its command and opens a page instead of a
// pop-up.
bool IsCommandHelpId(uint32_t id) {
    return id >= kHelpIdCommandBase && id < kHelpIdWindowBase;
}

// The topic name of a JI("file>window","topic") macro; "" for another macro.
std::string MacroTopic(const std::string& macro) {
    // rfind with position 0 tests the prefix alone and does not search the rest of the string.
    if (macro.rfind("JI(", 0) != 0 || macro.size() < 4 || macro.back() != ')')
        return {};
    // The separator is the closing quote, the comma and the opening quote taken together, so a
    // comma inside the file part does not split the macro. In
    // JI("qvn.hlp>proc","HID_HELP_QUICKSTART") it is found at 16, the topic starts at 19 and its
    // closing quote is at 38, which gives 19 characters.
    const size_t comma = macro.find("\",\"");
    if (comma == std::string::npos)
        return {};
    const size_t start = comma + 3;
    const size_t end = macro.find('"', start);
    if (end == std::string::npos)
        return {};
    return macro.substr(start, end - start);
}

}  // namespace

// Both ends of each range are included: 98540 (command 33004) becomes 98536, and 99036 becomes
// 98636. Folding an id twice changes nothing, and ids outside the two ranges pass through as they
// are.
uint32_t FoldHelpId(uint32_t id) {
    if (id >= kHelpIdSortFirst && id <= kHelpIdSortLast)
        return kHelpIdSortFirst;
    if (id >= kHelpIdCategoryFirst && id <= kHelpIdCategoryLast)
        return kHelpIdCategoryFirst;
    return id;
}

CHelpRequest TranslateHelpRequest(uint32_t data, unsigned command) {
    CHelpRequest request;
    request.data = FoldHelpId(data);
    request.command = command;
    // Only a plain context request is turned into a pop-up; contents, finder and quit requests
    // keep their command. The two excluded ids must stay kHelpContext: Technical Support so that
    // its page is found in kIdTopics, and the quick start so that the next test still matches.
    if (command == kHelpContext && IsCommandHelpId(request.data) &&
        request.data != kHelpIdTechnicalSupport && request.data != kHelpIdQuickStart)
        request.command = kHelpContextPopup;
    // A request that arrives as kHelpContextPopup for the quick start does not come through here.
    // It keeps its id and shows the command's short text.
    if (request.command == kHelpContext && request.data == kHelpIdQuickStart) {
        request.command = kHelpCommand;
        request.macro = std::string("JI(\"") + kHelpFile + ">" + kHelpWindow + "\",\"" +
                        kQuickStartTopic + "\")";
        // From here on the macro names the topic, and ResolveHelpRequest does not look at the id
        // for kHelpCommand.
        request.data = 0;
    }
    return request;
}

// The comparison is exact, including case. An unknown name gives a default CHelpAction, whose kind
// is None.
CHelpAction FindTopic(const std::string& topicName) {
    for (const auto& t : kNamedTopics) {
        if (topicName == t.name)
            return PageAction(t.page);
    }
    return {};
}

// Expects a bare command id: 57600 gives the text for New with the anchor "cmd-57600", while the
// help id 123136 would find nothing. The sort and category commands from 33000 on have no entry,
// so their pop-ups are made in ResolveHelpRequest.
CHelpAction CommandHelp(int commandId) {
    for (const auto& c : kCommands) {
        if (c.id == commandId) {
            CHelpAction action;
            action.kind = CHelpAction::Popup;
            action.page = c.page;
            action.anchor = "cmd-" + std::to_string(c.id);
            action.title = c.title;
            action.text = c.text;
            return action;
        }
    }
    return {};
}

// Apart from kHelpQuit, every request ends in a page or a pop-up, because each failed lookup falls
// back to the contents page. A caller that skips TranslateHelpRequest must fold sort and category
// ids itself, as the tables hold only the first of each range.
CHelpAction ResolveHelpRequest(const CHelpRequest& request) {
    switch (request.command) {
        case kHelpQuit:
            // The kind None makes WinHelp do nothing.
            return {};
        case kHelpCommand: {
            const CHelpAction topic = FindTopic(MacroTopic(request.macro));
            return topic.kind == CHelpAction::None ? PageAction(kContentsPage) : topic;
        }
        case kHelpContextPopup: {
            // The folded sort and category ids are topics of their own.
            for (const auto& t : kIdTopics) {
                // Technical Support is both a page topic here and a command in kCommands. Passing
                // over it lets a pop-up request reach the command's own text below.
                if (t.id == request.data && t.id != kHelpIdTechnicalSupport) {
                    // PageAction fills in page and anchor, and the kind is then changed. WinHelp
                    // shows only title and text for a pop-up.
                    CHelpAction action = PageAction(t.page, t.anchor);
                    action.kind = CHelpAction::Popup;
                    action.title = t.id == kHelpIdSortFirst ? "Sort" : "Category";
                    action.text = t.id == kHelpIdSortFirst
                                      ? "Sorts the list by the column of this item."
                                      : "Shows the symbols of this category in the list.";
                    return action;
                }
            }
            // Takes the base off again: 123136 - 65536 = 57600, the command New. An id below the
            // base wraps around and becomes negative as an int, matches no command and so leads to
            // the contents page.
            CHelpAction action = CommandHelp(static_cast<int>(request.data - kHelpIdCommandBase));
            // A command without a text of its own opens the contents instead.
            return action.kind == CHelpAction::None ? PageAction(kContentsPage) : action;
        }
        case kHelpContext:
            // After translation, the ids that arrive here are Technical Support and those outside
            // the command range, such as the main window's.
            for (const auto& t : kIdTopics) {
                if (t.id == request.data)
                    return PageAction(t.page, t.anchor);
            }
            return PageAction(kContentsPage);
        default:  // contents, finder, index
            return PageAction(kContentsPage);
    }
}

// For example, kHelpIdQuickStart with kHelpContext becomes the macro and then the page
// quickstart.html, while id 0 with kHelpFinder goes straight to index.html.
CHelpAction ResolveHelp(uint32_t data, unsigned command) {
    return ResolveHelpRequest(TranslateHelpRequest(data, command));
}

QString HelpDirectory() {
    // The result has no trailing slash; HelpPageUrl adds the separator.
    return QString::fromStdString(ProgramDataDirectory()) + QStringLiteral("/help");
}

QUrl HelpPageUrl(const std::string& page, const std::string& anchor) {
    QUrl url = QUrl::fromLocalFile(HelpDirectory() + '/' + QString::fromStdString(page));
    // The fragment is set apart from the path because fromLocalFile would take a "#" as part of
    // the file name and encode it.
    if (!anchor.empty())
        url.setFragment(QString::fromStdString(anchor));
    return url;
}

namespace {

// The check is made on path while url is what gets opened, so both must name the same file. The
// message box appears for a missing file only; when the desktop cannot open an existing one, the
// caller just gets false.
bool OpenFile(QWidget* parent, const QString& path, const QUrl& url) {
    // isFile() is also false for a directory, so a folder of that name counts as missing.
    if (!QFileInfo(path).isFile()) {
        // The path goes in through ToCp1252 and the finished message comes back through
        // FromCp1252, so a further argument would have to take the same route.
        const std::string text = FormatStringId(IDS_FILE_NOT_FOUND, {ToCp1252(path)});
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Quorvane"), FromCp1252(text),
                        QMessageBox::Ok, parent);
        // Without this, Qt guesses the format, and a path containing something like a tag could be
        // shown as rich text.
        box.setTextFormat(Qt::PlainText);
        // Blocks until the user closes the box, so the caller goes on only after that.
        box.exec();
        return false;
    }
    return QDesktopServices::openUrl(url);
}

}  // namespace

bool OpenHelpPage(QWidget* parent, const std::string& page, const std::string& anchor) {
    const QUrl url = HelpPageUrl(page, anchor);
    // toLocalFile() leaves the fragment out, so the existence check sees the bare file name while
    // the browser still gets the anchor.
    return OpenFile(parent, url.toLocalFile(), url);
}

namespace {

// Both parts are escaped because the result is rich text, in which a "<" or "&" from the table
// would be read as markup. The two-argument arg() fills both places in one pass, so a "%2" inside
// a title would not be replaced.
QString PopupText(const CHelpAction& action) {
    return QStringLiteral("<b>%1</b><br>%2")
        .arg(QString::fromStdString(action.title).toHtmlEscaped(),
             QString::fromStdString(action.text).toHtmlEscaped());
}

}  // namespace

void WinHelp(QWidget* parent, uint32_t data, unsigned command) {
    const CHelpAction action = ResolveHelp(data, command);
    // A Page result ignores the outcome of OpenHelpPage, as a missing file has already been
    // reported there. The kind None matches neither branch, so a quit request ends without any
    // effect.
    if (action.kind == CHelpAction::Page)
        OpenHelpPage(parent, action.page, action.anchor);
    else if (action.kind == CHelpAction::Popup)
        QWhatsThis::showText(QCursor::pos(), PopupText(action), parent);
}

// Takes the bare command id as CommandHelp does, not a help id with its base. The empty string
// lets the caller leave an action without a text.
QString CommandWhatsThis(int commandId) {
    const CHelpAction action = CommandHelp(commandId);
    return action.kind == CHelpAction::None ? QString() : PopupText(action);
}

QString ReleaseNotesPath() {
    // The file lies in the data directory itself and not in its help folder, which is why
    // HelpPageUrl is not used for it.
    return QString::fromStdString(ProgramDataFile("release.html"));
}

bool OpenReleaseNotes(QWidget* parent) {
    const QString path = ReleaseNotesPath();
    // The URL is built from the same path that is checked, so a missing file is reported under the
    // name that would have been opened.
    return OpenFile(parent, path, QUrl::fromLocalFile(path));
}
