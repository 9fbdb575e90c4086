// "Purchase": records a purchase of a security (covering its short lots first) or
// edits a purchase lot. The rules are the portfolio module's; the dialog gathers the
// texts, shows the totals as they are typed and asks which cash account to debit.
#pragma once

#include "dialogs/entry_dlg.h"

class CPurchaseDlg : public CEntryDlg {
    Q_OBJECT
public:
    CPurchaseDlg(CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame, QWidget* parent = nullptr);

    // Opens the dialog for a new purchase (no lot) or the edit of `lot` (and its
    // transaction); kIdOk when lots, transactions and the balance were changed.
    static int Run(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame,
                   CPurchaseRecord* lot = nullptr, CTransaction* transaction = nullptr,
                   bool editCaption = false);

    void OnInitDialog() override;
    void OnOK() override;

    bool m_bEditCaption = false;

    QLabel* TotalText() const { return m_total; }

protected:
    EEntryKind EntryKind() const override { return EEntryKind::kPurchase; }
};
