// "Symbol Categories": a check list of the document's categories for the selected
// securities. A category that every selected security belongs to is ticked, one that
// only some belong to shows the third (indeterminate) state, which leaves those
// memberships as they are on OK. "All Symbols" and "Portfolio" cannot be changed.
#pragma once

#include <QDialog>
#include <vector>

#include "viewlogic/symbol_commands.h"

class CLedgerwickDoc;
class CStockInfo;
class QListWidget;

class CSymCategoriesDlg : public QDialog {
    Q_OBJECT
public:
    CSymCategoriesDlg(CLedgerwickDoc& doc, QWidget* parent = nullptr);

    // Opens the dialog for the securities; kIdOk when the checks were applied.
    static int Run(QWidget* parent, CLedgerwickDoc& doc, const std::vector<CStockInfo*>& stocks);

    void OnInitDialog();
    int DoModal();
    void OnOK();

    QListWidget* List() const { return m_list; }
    // The checks as the list shows them now.
    std::vector<CCategoryCheck> GetChecks() const;

    // In: the securities edited (filled by the caller).
    std::vector<CStockInfo*> m_stocks;

protected:
    void accept() override { OnOK(); }

private:
    CLedgerwickDoc& m_doc;
    QListWidget* m_list;
    std::vector<CCategoryCheck> m_checks;
};
