// The commands the main window handles itself and the rules that enable them. The
// list views, dialogs and the application object add theirs through Commands().
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWhatsThis>

#include "dialogs/symbol_lookup_dlg.h"
#include "document/category.h"
#include "document/ledgerwick_doc.h"
#include "document/string_table.h"
#include "viewlogic/command_ids.h"
#include "mainframe/command_table.h"
#include "mainframe/main_frame.h"
#include "platform/qt/cp1252.h"
#include "quotes/request_scheduler.h"

namespace {

using State = CCommandTable::CState;

// A bar's show/hide command with its check mark.
void BarCommand(CCommandTable& commands, int id, QWidget* bar) {
    commands.SetHandler(
        id, [bar] { bar->setVisible(!bar->isVisible()); },
        [bar](State& s) { s.m_nChecked = bar->isVisibleTo(bar->parentWidget()) ? 1 : 0; });
}

}  // namespace

void CMainFrame::InstallCommands() {
    CCommandTable& c = *m_pCommands;
    c.SetHandler(kCmdFileNew, [this] { OnFileNew(); });
    c.SetHandler(kCmdFileOpen, [this] { OnFileOpen(); });
    c.SetHandler(kCmdFileSave, [this] { OnFileSave(); });
    c.SetHandler(kCmdFileSaveAs, [this] { OnFileSaveAs(); });
    c.SetHandler(kCmdAppExit, [this] { close(); });

    BarCommand(c, kCmdViewToolBar, m_pStandardBar);
    BarCommand(c, kCmdViewNetworkBar, m_pNetworkBar);
    BarCommand(c, kCmdViewSymbolBar, m_pSymbolBar);
    BarCommand(c, kCmdViewStatusBar, statusBar());
    c.SetHandler(
        kCmdAlwaysOnTop, [this] { OnAlwaysOnTop(); },
        [this](State& s) { s.m_nChecked = m_settings.m_nTopMost ? 1 : 0; });
    c.SetHandler(kCmdContextHelp, [] { QWhatsThis::enterWhatsThisMode(); });

    c.SetHandler(
        kCmdStop, [this] { OnStop(); }, [this](State& s) { s.m_bEnabled = m_pTick->CanStop(); });
    c.SetHandler(
        kCmdGo, [this] { OnGo(); }, [this](State& s) { s.m_bEnabled = m_pTick->CanGo(); });
    // The list view gives these their own handlers when it has them; until then the
    // frame's versions act on the document's current category.
    if (!c.HasHandler(kCmdUpdateAll))
        c.SetHandler(
            kCmdUpdateAll, [this] { OnUpdateAll(); },
            [this](State& s) {
                s.m_bEnabled = m_pDoc->GetCategorySymbolCount(m_pDoc->GetCurrentCategory()) > 0;
            });
    if (!c.HasHandler(kCmdClearAllAlerts))
        c.SetHandler(
            kCmdClearAllAlerts, [this] { OnClearAllAlerts(); },
            [this](State& s) { s.m_bEnabled = GetPendingAlerts() > 0; });

    // The category chooser and the category menu follow the securities pane.
    QMenu* categoryMenu = findChild<QMenu*>("categoryMenu");
    if (categoryMenu != nullptr)
        connect(categoryMenu, &QMenu::aboutToShow, this, [this, categoryMenu] {
            for (QAction* a : categoryMenu->actions())
                if (a->property("categoryItem").toBool())
                    delete a;
            categoryMenu->addSeparator()->setProperty("categoryItem", true);
            const int current = GetComboCategory() & 0xFFFF;
            for (const CCategoryChoice& choice : m_pDoc->GetCategoryChoices()) {
                QAction* a = categoryMenu->addAction(FromCp1252(choice.name));
                a->setProperty("categoryItem", true);
                a->setData(kCmdCategoryFirst + choice.id);
                a->setStatusTip("Show symbols in this category");
                a->setCheckable(true);
                a->setChecked((choice.id & 0xFFFF) == current);
                const int id = choice.id;
                connect(a, &QAction::triggered, this, [this, id] {
                    SelectComboCategory(id);
                    ApplyCategory();
                });
            }
        });
    c.UpdateAll();
}

void CMainFrame::OnFileNew() {
    if (!m_pDoc->SaveModified())
        return;
    m_pDoc->OnNewDocument();
}

void CMainFrame::OnFileOpen() {
    if (!m_pDoc->SaveModified())
        return;
    const QString file =
        QFileDialog::getOpenFileName(this, "Open", QString(), "STK Files (*.stk);;All Files (*)");
    if (file.isEmpty())
        return;
    m_pDoc->OnOpenDocument(file.toStdString());
}

// A recent document that can no longer be opened leaves the list.
void CMainFrame::OpenRecentFile(const std::string& path) {
    if (!m_pDoc->SaveModified())
        return;
    if (!m_pDoc->OnOpenDocument(path))
        m_recent.Remove(path);
}

bool CMainFrame::OnFileSave() {
    const std::string& path = m_pDoc->GetPathName();
    if (path.empty())
        return OnFileSaveAs();
    return m_pDoc->OnSaveDocument(path);
}

bool CMainFrame::OnFileSaveAs() {
    const std::string path = AskSavePath("Save As");
    if (path.empty())
        return false;
    const bool saved = m_pDoc->OnSaveDocument(path);
    UpdateTitle();
    return saved;
}

// "Update All" of the tray and the network bar: the listed securities when only the
// current category is updated, otherwise all of them.
void CMainFrame::OnUpdateAll() {
    if (m_settings.m_nUpdateCurrentCategory) {
        if (const StockList* list = m_pDoc->GetCategorySymbols(m_pDoc->GetCurrentCategory()))
            m_pDoc->QueueSymbols(*list);
    } else {
        m_pDoc->QueueAllSymbols();
    }
}

void CMainFrame::OnClearAllAlerts() {
    const StockList* list = m_pDoc->GetCategorySymbols(m_pDoc->GetCurrentCategory());
    if (list == nullptr)
        return;
    const StockList copy = *list;
    for (CStockInfo* stock : copy)
        AcknowledgeAlert(stock);
}
