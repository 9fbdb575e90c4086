// The main window's bars: the standard, network and symbol tool bars with their
// combos, the menu bar, the status bar with the message pane and the update-status
// pane, and the menu prompts that cover the whole status bar while a menu is open.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "document/ledgerwick_doc.h"
#include "document/string_table.h"
#include "viewlogic/command_ids.h"
#include "mainframe/command_table.h"
#include "mainframe/main_frame.h"
#include "res/command_icons.h"

namespace {

// Builds the bars and menus from arrays of command ids. Both look up their ids in one command
// table, so a tool button and a menu item with the same id share a QAction, along with its icon
// and its enabled and checked state. CreateBars makes the two combos first, passes each to the bar
// with a slot for it, and builds the status bar last. The File menu renews its recent documents
// whenever it opens. ShowMenuPrompt borrows the message pane for prompts and puts the stored
// message text back when a prompt ends.
constexpr int kSeparator = 0;
// Has to differ from kSeparator and from the command ids, since MakeBar tells the three apart by
// value. AddMenu knows just kSeparator, so a combo slot in a menu's list would be looked up as a
// command.
constexpr int kComboSlot = -1;

// The buttons of the bars in order; kComboSlot marks where the bar's combo sits.
constexpr int kStandardButtons[] = {kCmdFileNew,   kCmdFileOpen, kCmdFileSave,    kSeparator,
                                    kCmdEditCut,   kCmdEditCopy, kCmdEditPaste,   kSeparator,
                                    kCmdFilePrint, kCmdAppAbout, kCmdContextHelp, kCmdUpdateWizard};
constexpr int kSymbolButtons[] = {kCmdIntraday,    kCmdEndOfDay,       kCmdAllocation,
                                  kCmdNews,        kSeparator,         kCmdViewProperties,
                                  kSeparator,      kComboSlot,         kSeparator,
                                  kCmdCategoryNew, kCmdCategoryDelete, kCmdExportCategory};
constexpr int kNetworkButtons[] = {kCmdUpdateAll, kCmdStop,   kCmdGo,
                                   kComboSlot,    kSeparator, kCmdLookup};

constexpr int kServerComboWidth = 160;
constexpr int kCategoryComboWidth = 130;
// The starting width; SetUpdateStatus replaces it when it is told to fit the pane to its text.
constexpr int kUpdatePaneWidth = 200;

// Walks the ids in order and appends a separator, the combo or the command's action for each. A
// null combo is fine as long as the array has no kComboSlot, as with the standard bar. The caller
// still has to place the bar with addToolBar.
QToolBar* MakeBar(QMainWindow* frame, CCommandTable& commands, int titleId, const char* name,
                  const int* buttons, size_t count, QComboBox* combo) {
    auto* bar = new QToolBar(QString::fromLatin1(LoadStringId(titleId)), frame);
    // saveState and restoreState recognize a bar by its object name, so renaming one loses its
    // position in layouts already stored.
    bar->setObjectName(QString::fromLatin1(name));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setIconSize(QSize(18, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (size_t i = 0; i < count; ++i) {
        if (buttons[i] == kSeparator) {
            bar->addSeparator();
        } else if (buttons[i] == kComboSlot) {
            // The combo was created without a parent; the bar takes ownership of it here.
            bar->addWidget(combo);
        } else {
            QAction* action = commands.Action(buttons[i]);
            // The action is shared, so an icon it already has is kept instead of being replaced by
            // each bar that shows it.
            if (action->icon().isNull())
                action->setIcon(CommandIcon(buttons[i]));
            bar->addAction(action);
            // Without a picture the button shows its text.
            if (action->icon().isNull())
                if (QWidget* w = bar->widgetForAction(action))
                    if (auto* button = qobject_cast<QToolButton*>(w))
                        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
    }
    return bar;
}

// Returns a combo without a parent, which must go into a bar to be owned. The fixed width together
// with the size policy keeps long server or category names from stretching the bar.
QComboBox* MakeCombo(int width, int id, const char* name) {
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    combo->setFixedWidth(width);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMaxVisibleItems(12);
    combo->setProperty("commandId", id);
    // An id without an entry in the command texts leaves the combo without a prompt.
    if (const CCommandText* t = FindCommandText(id))
        combo->setStatusTip(QString::fromLatin1(t->m_pszPrompt));
    return combo;
}

}  // namespace

bool CMainFrame::CreateBars() {
    m_pServerCombo = MakeCombo(kServerComboWidth, kCmdServerCombo, "serverCombo");
    m_pServerCombo->setToolTip("Quote Server");
    // Overrides the prompt MakeCombo may have set; the category combo keeps the one from the
    // command texts.
    m_pServerCombo->setStatusTip("Choose the quote server for requests");
    m_pCategoryCombo = MakeCombo(kCategoryComboWidth, kCmdCategoryCombo, "categoryCombo");
    m_pCategoryCombo->setToolTip("Category");

    m_pStandardBar = MakeBar(this, *m_pCommands, IDS_STANDARD_BAR, "standardBar", kStandardButtons,
                             std::size(kStandardButtons), nullptr);
    m_pNetworkBar = MakeBar(this, *m_pCommands, IDS_NETWORK_BAR, "networkBar", kNetworkButtons,
                            std::size(kNetworkButtons), m_pServerCombo);
    m_pSymbolBar = MakeBar(this, *m_pCommands, IDS_SYMBOL_BAR, "symbolBar", kSymbolButtons,
                           std::size(kSymbolButtons), m_pCategoryCombo);
    // The standard bar, the network bar beside it in the same row, the symbol bar on a
    // row of its own.
    addToolBar(Qt::TopToolBarArea, m_pStandardBar);
    addToolBar(Qt::TopToolBarArea, m_pNetworkBar);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_pSymbolBar);

    // The activated signal comes from a choice by the user, not from setCurrentIndex, so
    // RefreshServerCombo and SelectServer can move the selection without running this handler.
    connect(m_pServerCombo, &QComboBox::activated, this, [this](int index) {
        const auto* server =
            static_cast<const CServerInfo*>(m_pServerCombo->itemData(index).value<void*>());
        if (server == nullptr)
            return;
        SelectServer(server->m_nId);
        m_pDoc->ResetUnknownSymbols();
    });
    // The index is dropped because ApplyCategory reads the combo's current item itself.
    connect(m_pCategoryCombo, &QComboBox::activated, this, [this](int) { ApplyCategory(); });
    CreateStatusBar();
    return true;
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    m_pMessagePane = new QLabel(bar);
    m_pMessagePane->setObjectName("messagePane");
    // Plain text shows characters such as < and & as they are instead of reading them as markup.
    m_pMessagePane->setTextFormat(Qt::PlainText);
    m_pMessagePane->setMinimumWidth(1);
    // With its width hint ignored and a minimum of 1, a long message is cut off instead of forcing
    // the window wider; the stretch factor below gives the pane the space left over.
    m_pMessagePane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pUpdatePane = new QLabel(bar);
    m_pUpdatePane->setObjectName("updatePane");
    m_pUpdatePane->setTextFormat(Qt::PlainText);
    m_pUpdatePane->setFixedWidth(kUpdatePaneWidth);
    m_pUpdatePane->setFrameShape(QFrame::StyledPanel);
    m_pUpdatePane->setFrameShadow(QFrame::Sunken);
    bar->addWidget(m_pMessagePane, 1);
    bar->addPermanentWidget(m_pUpdatePane);
    SetStatusTextId(IDS_IDLE);
}

// A null parent puts the menu on the menu bar, otherwise it becomes a submenu at the parent's
// current end. The ids are added at once, so anything the caller adds later follows them.
QMenu* CMainFrame::AddMenu(QMenu* parent, const char* title, std::initializer_list<int> ids) {
    QMenu* menu = parent ? parent->addMenu(QString::fromLatin1(title))
                         : menuBar()->addMenu(QString::fromLatin1(title));
    for (int id : ids) {
        if (id == kSeparator)
            menu->addSeparator();
        else
            menu->addAction(m_pCommands->Action(id));
    }
    m_pCommands->WatchMenu(menu);
    // The prompt covers the whole status bar only while a menu is open.
    connect(menu, &QMenu::aboutToHide, this, [this] { ShowMenuPrompt(QString()); });
    return menu;
}

void CMainFrame::CreateMenus() {
    m_pFileMenu =
        AddMenu(nullptr, "&File",
                {kCmdFileNew, kCmdFileOpen, kCmdFileSave, kCmdFileSaveAs, kSeparator, kCmdImport,
                 kCmdExport, kCmdExportCategory, kSeparator, kCmdSetPassword, kSeparator,
                 kCmdFilePrint, kCmdFilePrintPreview, kCmdFilePrintSetup, kSeparator, kCmdAppExit});
    // Filling at each opening picks up changes to the recent list without any notification from
    // it.
    connect(m_pFileMenu, &QMenu::aboutToShow, this, [this] { FillRecentFiles(); });
    AddMenu(nullptr, "&Edit",
            {kCmdEditCut, kCmdEditCopy, kCmdEditPaste, kSeparator, kCmdSelectAll, kSeparator,
             kCmdEditFind, kCmdEditFindNext});
    QMenu* view = AddMenu(
        nullptr, "&View",
        {kCmdViewToolBar, kCmdViewNetworkBar, kCmdViewSymbolBar, kCmdViewStatusBar, kCmdTickerBar,
         kSeparator, kCmdSecurities, kCmdTransactions, kSeparator, kCmdIntraday, kCmdEndOfDay,
         kCmdAllocation, kCmdSplitHorizontally, kCmdSplitVertically, kCmdCloseGraph, kSeparator});
    QMenu* category =
        AddMenu(view, "&Category", {kCmdCategoryNew, kCmdCategoryDelete, kCmdCategoryRename});
    // InstallCommands finds the menu by this name to fill in the categories, so the menus must
    // exist before it runs.
    category->setObjectName("categoryMenu");
    AddMenu(view, "&Sort", {kCmdSortAscending})->setObjectName("sortMenu");
    // The submenus were appended after the ids of the View list, so the items below them are added
    // one by one.
    view->addSeparator();
    view->addAction(m_pCommands->Action(kCmdViewProperties));
    view->addAction(m_pCommands->Action(kCmdAlwaysOnTop));
    view->addSeparator();
    view->addAction(m_pCommands->Action(kCmdPreferences));
    AddMenu(nullptr, "&Symbol",
            {kCmdNewSymbol,      kCmdDeleteSymbol, kCmdRenameSymbol,  kSeparator,
             kCmdUpdateSelected, kCmdUpdateAll,    kSeparator,        kCmdClearAlert,
             kCmdClearAllAlerts, kSeparator,       kCmdEnterPurchase, kCmdEnterSale,
             kCmdSetValue,       kSeparator,       kCmdNews,          kCmdHistoryData,
             kCmdLookup,         kCmdCategories,   kSeparator,        kCmdProperties});
    AddMenu(nullptr, "&Network", {kCmdUpdateAll, kCmdStop, kCmdGo, kSeparator, kCmdLookup});
    AddMenu(
        nullptr, "&Help",
        {kCmdHelpTopics, kCmdQuickStart, kCmdTipOfTheDay, kCmdReleaseNotes, kCmdTechnicalSupport,
         kSeparator, kCmdProductInfo, kCmdUpdateWizard, kSeparator, kCmdAppAbout});
}

// The recent documents go between "Print Setup..." and "Exit", numbered from 1; with
// none, a disabled "Recent File" stands there.
void CMainFrame::FillRecentFiles() {
    // actions() returns a copy of the list, so deleting an action, which also takes it out of the
    // menu, does not disturb the loop.
    for (QAction* a : m_pFileMenu->actions())
        if (a->property("recentItem").toBool())
            delete a;
    QAction* exit = m_pCommands->Action(kCmdAppExit);
    // Each item goes directly before Exit, so the items stand in the order of the calls. The
    // property marks them for removal at the next opening.
    const auto add = [this, exit](QAction* a) {
        a->setProperty("recentItem", true);
        m_pFileMenu->insertAction(exit, a);
        return a;
    };
    const std::vector<std::string>& entries = m_recent.Entries();
    if (entries.empty())
        add(new QAction("Recent File", m_pFileMenu))->setEnabled(false);
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString path = QString::fromLocal8Bit(entries[i].c_str());
        const QString shown = fontMetrics().elidedText(path, Qt::ElideMiddle, 400);
        // The number is filled in before the path, so a percent sequence within the path is not
        // taken for a placeholder. Index 0 becomes "&1" plus the path, with the key 1 as its
        // mnemonic.
        QAction* a = add(new QAction(QString("&%1 %2").arg(i + 1).arg(shown), m_pFileMenu));
        a->setData(kCmdFileMru1 + static_cast<int>(i));
        a->setStatusTip("Open this document");
        // The handler keeps its own copy, because OpenRecentFile may remove the entry from the
        // list while it still uses the path.
        const std::string entry = entries[i];
        connect(a, &QAction::triggered, this, [this, entry] { OpenRecentFile(entry); });
    }
    add(new QAction(m_pFileMenu))->setSeparator(true);
}

// A non-empty tip is a menu item's or a button's prompt; the empty one ends it.
void CMainFrame::ShowMenuPrompt(const QString& tip) {
    if (m_pMessagePane == nullptr)
        return;
    if (tip.isEmpty()) {
        // The pane returns to m_strMessageText, the message that belongs there when no prompt
        // covers it.
        m_bPromptShown = false;
        m_pMessagePane->setText(m_strMessageText);
        m_pUpdatePane->setVisible(true);
        return;
    }
    m_bPromptShown = true;
    m_pMessagePane->setText(tip);
    // Inside a menu the prompt takes the whole bar.
    m_pUpdatePane->setVisible(qobject_cast<QMenu*>(QApplication::activePopupWidget()) == nullptr);
}
