/*
 * Builds one shared QAction per command id and keeps its enabled and checked state in step with
 * the program. A static table supplies the menu text, prompt and shortcuts when an action is first
 * asked for; handlers can be attached, replaced or handed back later. A triggered action goes
 * through Execute, which refreshes its state, runs the handler and then refreshes the other
 * actions too, since one command can change what the rest offer. Menu openings, idle updates and
 * handler changes all end in Apply, the one place where a command's state is written to its
 * action.
 */
#include "mainframe/command_table.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <iterator>

#include "viewlogic/command_ids.h"

namespace {

// Prompts are this program's own texts; the status bar shows them while a menu item is
// highlighted or the pointer rests on a tool-bar button.
const CCommandText kCommandTexts[] = {
    {kCmdStop, "Stop", "Stop all quote requests and automatic updates", ""},
    {kCmdUpdateAll, "Update All", "Request quotes for every listed symbol", "Ctrl+U;F5"},
    {kCmdDeleteSymbol, "&Delete Symbol", "Delete the selected symbols", "Alt+Del"},
    {kCmdNewSymbol, "&New Symbol...", "Add a new symbol to the document", "Alt+Ins"},
    {kCmdUpdateSelected, "Update &Selected", "Request quotes for the selected symbols", "Alt+U"},
    {kCmdPreferences, "&General Preferences...", "Change the program's preferences", ""},
    {kCmdProperties, "P&roperties...", "Show the properties of the selected symbols", "Alt+Return"},
    {kCmdClearAlert, "&Clear Alert", "Clear the alert of the selected symbols", "Alt+A"},
    {kCmdClearAllAlerts, "&Clear All Alerts", "Clear the alerts of every listed symbol", "Alt+C"},
    {kCmdViewProperties, "View P&roperties...", "Choose the columns of the view", "Alt+P"},
    {kCmdAlwaysOnTop, "Always on &Top", "Keep the main window above other windows", ""},
    {kCmdExport, "&Export...", "Export symbols to a text file", ""},
    {kCmdEnterPurchase, "Enter P&urchase...", "Enter a purchase of the selected symbol", ""},
    {kCmdEnterDividend, "Enter Dividend", "Enter dividend for cash account", ""},
    {kCmdEnterDeposit, "Enter Deposit", "Enter deposit for cash account", ""},
    {kCmdEnterInterest, "Enter Interest", "Enter interest for cash account", ""},
    {kCmdEnterWithdrawal, "Enter Withdrawal", "Enter withdrawal for cash account", ""},
    {kCmdGo, "Go", "Resume automatic updates", ""},
    {kCmdExportCategory, "Export Category",
     "Export the current category with the last export settings", ""},
    {kCmdCategoryCombo, "Category", "Show symbols in this category", ""},
    {kCmdCategoryNew, "&New...", "Create a new category", ""},
    {kCmdCategoryDelete, "&Delete", "Delete the current category", ""},
    {kCmdCategories, "Ca&tegories...", "Choose the categories of the selected symbols", ""},
    {kCmdViewNetworkBar, "&Network Toolbar", "Show or hide the network toolbar", ""},
    {kCmdSortAscending, "&Ascending", "Sort in ascending order", ""},
    {kCmdViewSymbolBar, "S&ymbol Toolbar", "Show or hide the symbol toolbar", ""},
    {kCmdImport, "&Import...", "Import symbols or history from a text file", ""},
    {kCmdRenameSymbol, "Rena&me Symbol", "Rename the selected symbol", "F2"},
    {kCmdLookup, "&Lookup...", "Look up the symbol of a company", "Alt+L"},
    {kCmdEnterSale, "Enter S&ale...", "Enter a sale of the selected symbol", ""},
    {kCmdSetValue, "Set Valu&e", "Set the value of the selected cash account", ""},
    {kCmdIntraday, "&Intraday", "Show the intraday graph of the selected symbol", ""},
    {kCmdEndOfDay, "&End of Day", "Show the end-of-day graph of the selected symbol", ""},
    {kCmdCategoryRename, "&Rename...", "Rename the current category", ""},
    {kCmdSplitHorizontally, "Split &Horizontally", "Show the graph below the list", ""},
    {kCmdSplitVertically, "Split &Vertically", "Show the graph beside the list", ""},
    {kCmdCloseGraph, "&Close Graph", "Close the graph pane", ""},
    {kCmdAllocation, "&Allocation", "Show the asset allocation of the portfolio", ""},
    {kCmdTipOfTheDay, "Ti&p of the Day...", "Show a tip about the program", ""},
    {kCmdNews, "Ne&ws...", "Show the news of the selected symbol", "Alt+W"},
    {kCmdTechnicalSupport, "Technical &Support", "How to get help with the program", ""},
    {kCmdTickerBar, "Ticker &Bar", "Show or hide the ticker bar", ""},
    {kCmdTransactions, "&Transactions", "Show the list of transactions", ""},
    {kCmdProductInfo, "Online Product &Information", "Open the product page in the browser", ""},
    {kCmdQuickStart, "&Quick Start Guide", "Open the quick start guide", ""},
    {kCmdSecurities, "Sec&urities", "Show the list of securities", ""},
    {kCmdReleaseNotes, "&Release Notes", "Show the release notes of this version", ""},
    {kCmdUpdateWizard, "Software Update &Wizard", "Check for a newer version of the program", ""},
    {kCmdHistoryData, "Get &History Data...", "Download the price history of the symbol", ""},
    {kCmdSetPassword, "Set Password...", "Protect the document with a user name and password", ""},
    {kCmdFileNew, "&New", "Create a new document", "Ctrl+N"},
    {kCmdFileOpen, "&Open...", "Open an existing document", "Ctrl+O"},
    {kCmdFileSave, "&Save", "Save the active document", "Ctrl+S"},
    {kCmdFileSaveAs, "Save &As...", "Save the active document with a new name", ""},
    {kCmdFilePrintSetup, "P&rint Setup...", "Change the printer and printing options", ""},
    {kCmdFilePrint, "&Print...", "Print the active list", "Ctrl+P"},
    {kCmdFilePrintPreview, "Print Pre&view", "Show how the list will look when printed", ""},
    {kCmdEditCopy, "&Copy", "Copy the selection to the clipboard", "Ctrl+C;Ctrl+Ins"},
    {kCmdEditCut, "Cu&t", "Cut the selection to the clipboard", "Ctrl+X;Shift+Del"},
    {kCmdEditFind, "&Find...", "Find a symbol in the list", "Ctrl+F"},
    {kCmdEditPaste, "&Paste", "Insert symbols from the clipboard", "Ctrl+V;Shift+Ins"},
    {kCmdEditFindNext, "Find &Next", "Find the next matching symbol", "Ctrl+G"},
    {kCmdSelectAll, "Select &All", "Select every row of the list", "Ctrl+A"},
    {kCmdAppAbout, "&About...", "Show the program's version", ""},
    {kCmdAppExit, "E&xit", "Quit the program", ""},
    {kCmdHelpTopics, "&Help Topics", "Open the program's help", "F1"},
    {kCmdContextHelp, "What's &This?", "Show help for the next item you click", "Shift+F1"},
    {kCmdViewToolBar, "&Toolbar", "Show or hide the standard toolbar", ""},
    {kCmdViewStatusBar, "&Status Bar", "Show or hide the status bar", ""},
};

// Turns menu text into a tool tip: "&General Preferences..." becomes "General Preferences". Every
// "&" goes, but dots are cut only at the very end.
QString PlainToolTip(const char* text) {
    QString tip = QString::fromLatin1(text);
    tip.remove('&');
    if (tip.endsWith("..."))
        tip.chop(3);
    return tip;
}

}  // namespace

// A scan from the front, so the first row with the id wins. The result points into the static
// table and stays valid for the whole run; callers must not free it.
const CCommandText* FindCommandText(int id) {
    const auto* it = std::find_if(std::begin(kCommandTexts), std::end(kCommandTexts),
                                  [id](const CCommandText& t) { return t.m_nId == id; });
    return it == std::end(kCommandTexts) ? nullptr : it;
}

// The owner is also the QObject parent, so the table is deleted together with it.
CCommandTable::CCommandTable(QWidget* owner) : QObject(owner), m_pOwner(owner) {}

QAction* CCommandTable::Action(int id, const char* text) {
    // The lookup inserts an empty entry for a new id. References into a std::map survive later
    // insertions, so this one stays good to the end of the method.
    CEntry& entry = m_entries[id];
    // Later calls return the same action and ignore `text`; only the first call can set the
    // wording.
    if (entry.m_pAction != nullptr)
        return entry.m_pAction;
    const CCommandText* t = FindCommandText(id);
    auto* action = new QAction(m_pOwner);
    // The id stored here is what IdOf reads back when a menu is updated.
    action->setData(id);
    // The caller's text beats the table's. An id with neither gets an empty text, and an id
    // without a table row gets no prompt or shortcuts.
    const char* menuText = text ? text : (t ? t->m_pszText : "");
    action->setText(QString::fromLatin1(menuText));
    action->setToolTip(PlainToolTip(menuText));
    if (t != nullptr) {
        action->setStatusTip(QString::fromLatin1(t->m_pszPrompt));
        // "Ctrl+U;F5" gives two key sequences; "" gives none, because empty parts are skipped.
        QList<QKeySequence> keys;
        for (const QString& k :
             QString::fromLatin1(t->m_pszShortcuts).split(';', Qt::SkipEmptyParts))
            keys << QKeySequence(k);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // Adding the action to the owner makes its shortcuts work in that window even when no menu or
    // tool bar shows the command.
    m_pOwner->addAction(action);
    // The lambda keeps the id, not the handler, so a handler set or replaced later is found when
    // the action fires. Apply's setChecked does not emit triggered, so refreshing a check mark
    // cannot run the command.
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    // Must come before Apply, which uses the pointer without testing it. With no handler yet,
    // Apply disables the new action.
    entry.m_pAction = action;
    Apply(entry);
    return action;
}

// Replaces both functions: leaving out the updater clears an earlier one, and an empty handler
// disables the command again.
void CCommandTable::SetHandler(int id, Handler handler, Updater updater) {
    // Makes sure the entry has an action, which the Apply below depends on.
    Action(id);
    CEntry& entry = m_entries[id];
    entry.m_handler = std::move(handler);
    entry.m_updater = std::move(updater);
    Apply(entry);
}

bool CCommandTable::HasHandler(int id) const {
    // find rather than operator[], so that asking about an unknown id adds no entry.
    const auto it = m_entries.find(id);
    return it != m_entries.end() && it->second.m_handler != nullptr;
}

// Returns a copy, so it remains usable after SetHandler has put another handler in its place.
CCommandTable::Handler CCommandTable::GetHandler(int id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? Handler() : it->second.m_handler;
}

CCommandTable::Updater CCommandTable::GetUpdater(int id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? Updater() : it->second.m_updater;
}

// False means that nothing ran: the id is unknown, has no handler, or its update function has just
// disabled it.
bool CCommandTable::Execute(int id) {
    auto it = m_entries.find(id);
    if (it == m_entries.end() || !it->second.m_handler)
        return false;
    // The state may be out of date since the last idle update, so it is worked out again before it
    // is trusted. A checkable action has also flipped its own mark by the time triggered arrives;
    // this puts back the updater's value, so a handler should read the program's state and not the
    // action's mark.
    Apply(it->second);
    if (!it->second.m_pAction->isEnabled())
        return false;
    // The handler may change what other commands offer; a copy survives a handler
    // that replaces itself.
    Handler handler = it->second.m_handler;
    // The handler must not destroy this table, because UpdateAll still uses it afterwards.
    handler();
    UpdateAll();
    return true;
}

// Starts from "enabled, no check mark" and lets the updater change that. Without a handler the
// updater is not asked at all and the command is disabled. The entry must already have its action.
void CCommandTable::Apply(CEntry& entry) {
    CState state;
    if (!entry.m_handler)
        state.m_bEnabled = false;
    else if (entry.m_updater)
        entry.m_updater(state);
    QAction* a = entry.m_pAction;
    // Here and below a property is written only when it differs, as this runs for the whole table
    // on every idle update.
    if (a->isEnabled() != state.m_bEnabled)
        a->setEnabled(state.m_bEnabled);
    // With m_nChecked at -1 the action loses its check mark; 0 makes it checkable but unmarked, 1
    // marks it. Checkable is settled first because only a checkable action can show a mark.
    const bool checkable = state.m_nChecked >= 0;
    if (a->isCheckable() != checkable)
        a->setCheckable(checkable);
    if (checkable && a->isChecked() != (state.m_nChecked > 0))
        a->setChecked(state.m_nChecked > 0);
}

// Does nothing for an id that has no action yet.
void CCommandTable::Update(int id) {
    auto it = m_entries.find(id);
    if (it != m_entries.end() && it->second.m_pAction)
        Apply(it->second);
}

// Runs the updater of every command with a handler, several times a second from the frame's idle
// timer, so updaters should be quick and free of side effects.
void CCommandTable::UpdateAll() {
    for (auto& [id, entry] : m_entries)
        if (entry.m_pAction)
            Apply(entry);
}

// Separators and submenu titles carry no id, so IdOf gives 0 and they are skipped. For the same
// reason 0 cannot serve as a command id.
void CCommandTable::UpdateMenu(QMenu* menu) {
    for (QAction* a : menu->actions())
        if (const int id = IdOf(a))
            Update(id);
}

void CCommandTable::WatchMenu(QMenu* menu) {
    // The menu is the sender, so the connection ends when it is deleted and the captured pointer
    // is not used after that.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
}

int CCommandTable::IdOf(const QAction* action) {
    return action && action->data().isValid() ? action->data().toInt() : 0;
}
