#include "dialogs/sale_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "dialogs/entry_choosers.h"
#include "document/stock_fields.h"
#include "document/stock_info.h"
#include "document/transaction.h"
#include "platform/qt/cp1252.h"

CSaleDlg::CSaleDlg(CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame, QWidget* parent)
    : CEntryDlg(doc, stock, frame, "Sale", "netSale", parent) {
    m_held = DataLabel(this, "sharesHeld");
    m_short = new QCheckBox(QStringLiteral("Short"), this);
    auto* sharesRow = new QHBoxLayout;
    sharesRow->addWidget(m_shares, 1);
    sharesRow->addWidget(m_short);
    BuildLayout({"Sale Information", "Sale Date:", "Sale Price:", "Net Sale:"}, m_held, sharesRow);
    connect(m_short, &QCheckBox::clicked, this, &CSaleDlg::ValidateEntries);
}

int CSaleDlg::Run(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame,
                  CPurchaseRecord* lot, CTransaction* transaction, bool editSale) {
    CSaleDlg dlg(doc, stock, frame, parent);
    dlg.m_pLot = lot;
    dlg.m_pTransaction = transaction;
    dlg.m_bEditSale = editSale;
    return dlg.DoModal();
}

void CSaleDlg::OnInitDialog() {
    InitCommon(m_bEditSale ? "Edit Sale" : nullptr);
    m_held->setText(FromCp1252(m_stock.GetFieldText(kFieldShares, false, m_frame)));
    if (m_bEditSale && m_pTransaction) {
        const CTransaction& t = *m_pTransaction;
        Fill(t.m_tDate, t.m_dShares, t.m_dPrice, t.m_dCommission);
        // An edited sale stays a sale.
        m_short->setEnabled(false);
    } else if (m_pLot) {
        Fill(m_pLot->m_tDate, m_pLot->m_dShares, m_pLot->m_dPrice, m_pLot->m_dCommission);
        if (m_pLot->m_dShares < 0) {
            // The edit of a short lot changes that lot; it stays a short lot.
            m_short->setChecked(true);
            m_short->setEnabled(false);
        }
    } else {
        FillNew();
    }
    FinishInit();
}

EEntryKind CSaleDlg::EntryKind() const {
    return m_short->isChecked() ? EEntryKind::kShortSale : EEntryKind::kSale;
}

void CSaleDlg::OnOK() {
    CSaleEntry entry;
    if (!ReadEntry(entry.values, entry.date, entry.commissionText))
        return;
    entry.lot = m_pLot;
    entry.transaction = m_pTransaction;
    entry.shortSale = m_short->isChecked();
    entry.editSale = m_bEditSale;
    // Too many shares (524, shown by the rules) or a cancelled lot choice: the dialog
    // stays open with nothing changed.
    if (RecordSale(m_doc, m_stock, entry, this, this) != ESaleResult::kDone)
        return;
    QDialog::accept();
}

int CSaleDlg::ChooseLot(const std::vector<std::string>& lots) {
    return ChooseLotWithSelect(this, lots);
}
