// The commands of the securities list in the main window: new symbol, rename with the
// history files, delete, cut, copy and paste of symbol lists, find, select all, quote
// updates of the selection, alerts, the categories dialog, portfolio entries, Set
// Value, the cash entries, the history download and the Sort menu; the context menus,
// Shift+F10 and the double click. The rules come from viewlogic/symbol_commands; this
// object gathers the selection from the list, opens the dialogs and tells the views.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/find_dlg.h"

class CBaseReportView;
class CLedgerwickDoc;
class CMainFrame;
class CStockInfo;
struct CSelectionFacts;
class QMenu;
class QPoint;

class CSecurityListCommands : public QObject {
    Q_OBJECT
public:
    // Which popup of the context menu the selection asks for.
    enum EPopup { kPopupNothingSelected = 0, kPopupSelected = 1, kPopupCash = 4 };

    // Lives as a child of the view; Install() gives the frame's commands to it.
    CSecurityListCommands(CMainFrame& frame, CBaseReportView& view);
    ~CSecurityListCommands() override;

    // Registers every command of the list with the frame's command table (enabled
    // only while the list is the window's pane) and the Sort menu's filling.
    void Install();

    CSelectionFacts GetFacts() const;
    // Runs the update functions of the list's commands.
    void UpdateStates();
    bool IsEnabled(int id) const;

    // ---- Commands ----
    void OnNewSymbol();
    void OnRenameSymbol();
    void OnDeleteSymbol();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditFind();
    void OnEditFindNext();
    void OnSelectAll();
    void OnUpdateSelected();
    void OnClearAlert();
    void OnSymbolCategories();
    void OnEnterPurchase();
    void OnEnterSale();
    void OnSetValue();
    void OnCashEntry(int id);
    void OnGetHistoryData();
    void OnSortAscending();
    void OnSortBy(int fieldId);
    // A double click: Set Value for a cash account, else the Properties command.
    void OnProperties();

    // ---- Menus ----
    // Fills the Sort popup: "&Ascending", a separator, then "by <caption>" per column.
    void BuildSortMenu(QMenu* menu);
    static EPopup ChoosePopup(int selectedRows, int selectedCash);
    EPopup CurrentPopup() const;
    // The popup's menu with the frame's actions, updated; the caller owns it.
    QMenu* MakeContextMenu(EPopup popup) const;
    // Shows the popup for the selection at a screen point.
    void ShowContextMenu(const QPoint& global);

    // ---- Find ----
    CFindDlg* FindDialog() const { return m_pFindDlg.data(); }
    const std::string& FindText() const { return m_strFindText; }
    void SetFindText(const std::string& text) { m_strFindText = text; }

    // ---- Text of the clipboard ----
    // The selected rows as the clipboard gets them: cells by TAB, rows by CR LF.
    std::string GetSelectionText() const;

    // ---- Seams ----
    // Shows a context menu (tests look at it instead); default: QMenu::exec.
    std::function<void(QMenu* menu, const QPoint& global)> m_fnPopup;
    // Fetches a history download address; the answer text, nullopt when nothing came.
    // Default: the download dialog; without one Get History Data is disabled.
    std::function<std::optional<std::string>(const std::string& address)> m_fnDownload;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The securities of the selected rows, the first selected row, the cash account
    // among them.
    std::vector<CStockInfo*> Selected() const;
    int FirstSelectedRow() const;
    CStockInfo* FirstSelected() const;
    CStockInfo* SelectedCashAccount() const;
    void SelectOnly(int row);
    bool RenameSymbol(CStockInfo& stock, const std::string& text, bool newSymbol);
    QWidget* DialogParent() const;
    // Runs an entry dialog (`run`: kIdOk when it changed the portfolio) for the first
    // selected security, which is busy meanwhile; then the portfolio is rebuilt and
    // the row and totals shown again.
    void EnterPortfolioEntry(const std::function<int(CLedgerwickDoc&, CStockInfo&)>& run);
    // Connects the Sort popup of the window's menu; false while it does not exist.
    bool HookSortMenu();

    CMainFrame& m_frame;
    CBaseReportView& m_view;
    QPointer<CFindDlg> m_pFindDlg;
    std::string m_strFindText;
    std::vector<int> m_ids;  // the commands installed
    // The objects whose events the filter takes.
    const QObject* m_pViewWidget = nullptr;
    const QObject* m_pViewport = nullptr;
    const QObject* m_pHeader = nullptr;
    const QObject* m_pHeaderViewport = nullptr;
};

// Attaches the commands to the list and installs them in the frame.
CSecurityListCommands* InstallSecurityListCommands(CMainFrame& frame, CBaseReportView& view);
