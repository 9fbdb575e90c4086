// The securities list of the main window: one row per security of the current
// category in the columns of that category's column profile, row icons, the totals
// row, sorting by a heading click with the sort arrow, columns moved by dragging a
// heading (the first stays first), widths kept in the profile, and in-place editing of
// the symbol, price, name and type cells.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "listviews/list_icons.h"
#include "listviews/list_view_ex.h"
#include "listviews/security_list_model.h"

class CHeaderCtrlEx;
class CLedgerwickDoc;

class CBaseReportView : public CListViewEx {
    Q_OBJECT

public:
    // `host` (may be null) gets the ticker and category-combo calls.
    CBaseReportView(CLedgerwickDoc& doc, IListHost* host, QWidget* parent = nullptr);
    ~CBaseReportView() override;

    // Icons, display settings and every row; then the sort.
    void OnInitialUpdate();
    // "view_fullrow", "view_grid" and "view_datatips" again (after the settings changed).
    void ApplySettings();
    // The row icons, with the arrows "view_coloricons" asks for.
    void LoadStateIcons();
    // After the column settings changed the current profile.
    void RebuildColumns();

    CSecurityListModel& GetModel() { return *m_pModel; }
    CHeaderCtrlEx& GetHeader() const { return *m_pHeader; }
    const CListIcons& GetIconSet() const { return m_icons; }
    // The field ids of the columns in display order.
    std::vector<int> GetColumnIds() const { return m_pModel->GetColumnIds(); }
    // The securities of the selected rows, in list order.
    std::vector<CStockInfo*> GetSelectedStocks() const;

    // The list column the next edit opens; -1 takes the column under the mouse.
    void SetColumnToEdit(int column) { m_nColumnToEdit = column; }
    // Starts an edit of a row as the commands do (New symbol, Rename).
    void StartLabelEdit(int row, bool newSymbol);
    // Renames a security when an edit of its symbol ends (the commands rename its
    // history files too); true when renamed. Without one the document renames it.
    using SymbolRenamer =
        std::function<bool(CStockInfo& stock, const std::string& text, bool newSymbol)>;
    void SetSymbolRenamer(SymbolRenamer renamer) { m_fnRenameSymbol = std::move(renamer); }

protected:
    void OnBeginLabelEdit(int row, int column) override;
    void OnEndLabelEdit(const CLabelEdit& result) override;
    CStockInfo* GetItemData(int row) const override;
    void OnEditAbandoned(const CStockInfo* data) override;
    // Stores an edited text into the security; false when nothing changed.
    virtual bool ApplyLabelEdit(CStockInfo& stock, int fieldId, const QString& text);
    void focusInEvent(QFocusEvent* event) override;

private:
    void ApplyColumnWidths();
    void SyncWidthsFromHeader();
    void OnColumnMoved(int from, int to);
    void EndEditOf(CStockInfo* stock);
    void TellSelection();

    CLedgerwickDoc& m_doc;
    IListHost* m_pHost;
    CListIcons m_icons;
    std::unique_ptr<CSecurityListModel> m_pModel;
    CHeaderCtrlEx* m_pHeader;
    bool m_bApplyingWidths = false;
    int m_nColumnToEdit = -1;
    bool m_bNewSymbolEdit = false;
    bool m_bLabelEdit = false;  // the edit is of the first column (the symbol)
    SymbolRenamer m_fnRenameSymbol;
};
