#include "dialogs/purchase_dlg.h"

#include "document/portfolio_purchase.h"
#include "document/stock_info.h"

CPurchaseDlg::CPurchaseDlg(CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame, QWidget* parent)
    : CEntryDlg(doc, stock, frame, "Purchase", "total", parent) {
    BuildLayout({"Purchase Information", "Purchase Date:", "Purchase Price:", "Total Price:"});
}

int CPurchaseDlg::Run(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame,
                      CPurchaseRecord* lot, CTransaction* transaction, bool editCaption) {
    CPurchaseDlg dlg(doc, stock, frame, parent);
    dlg.m_pLot = lot;
    dlg.m_pTransaction = transaction;
    dlg.m_bEditCaption = editCaption;
    return dlg.DoModal();
}

void CPurchaseDlg::OnInitDialog() {
    InitCommon(m_bEditCaption ? "Edit Purchase" : nullptr);
    if (!m_pLot)
        FillNew();
    else
        Fill(m_pLot->m_tDate, m_pLot->m_dShares, m_pLot->m_dPrice, m_pLot->m_dCommission);
    FinishInit();
}

void CPurchaseDlg::OnOK() {
    CPurchaseEntry entry;
    if (!ReadEntry(entry.values, entry.date, entry.commissionText))
        return;
    entry.lot = m_pLot;
    entry.transaction = m_pTransaction;
    if (!RecordPurchase(m_doc, m_stock, entry, this))
        return;
    QDialog::accept();
}
