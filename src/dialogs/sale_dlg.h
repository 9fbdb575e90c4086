// "Sale": records a sale out of the security's lots, a short sale, the edit of a short
// lot, or the edit of a recorded Sell. The rules are the portfolio module's; the
// dialog gathers the texts, shows the net sale as it is typed, and asks which lot to
// sell from and which cash account to credit.
#pragma once

#include "dialogs/entry_dlg.h"
#include "document/portfolio_sale.h"

class QCheckBox;

class CSaleDlg : public CEntryDlg, public ILotChooser {
    Q_OBJECT
public:
    CSaleDlg(CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame, QWidget* parent = nullptr);

    // A new sale (no lot), the edit of a short lot (`lot` with negative shares), or in
    // edit-sale mode the edit of the Sell `transaction` whose basis is `lot`'s price.
    // kIdOk when lots, transactions or a balance were changed.
    static int Run(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame,
                   CPurchaseRecord* lot = nullptr, CTransaction* transaction = nullptr,
                   bool editSale = false);

    void OnInitDialog() override;
    void ValidateEntries() { OnValueChange(); }
    void OnOK() override;

    int ChooseLot(const std::vector<std::string>& lots) override;

    bool m_bEditSale = false;

    QCheckBox* ShortCheck() const { return m_short; }
    QLabel* NetSaleText() const { return m_total; }
    QLabel* SharesHeldText() const { return m_held; }

protected:
    EEntryKind EntryKind() const override;

private:
    QLabel* m_held;
    QCheckBox* m_short;
};
