// "Sale": records a sale out of the security's lots, a short sale, the edit of a short
// lot, or the edit of a recorded Sell. The rules are the portfolio module's; the
// dialog gathers the texts, shows the net sale as it is typed, and asks which lot to
// sell from and which cash account to credit.
#pragma once

#include <QDialog>
#include <string>

#include "document/portfolio_cash.h"
#include "document/portfolio_sale.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CDateEdit;
class CLedgerwickDoc;
class CPurchaseRecord;
class CStockInfo;
class CTransaction;
class IFrame;

class CSaleDlg : public QDialog, public ICashAccountChooser, public ILotChooser {
    Q_OBJECT
public:
    CSaleDlg(CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame, QWidget* parent = nullptr);

    // A new sale (no lot), the edit of a short lot (`lot` with negative shares), or in
    // edit-sale mode the edit of the Sell `transaction` whose basis is `lot`'s price.
    // kIdOk when lots, transactions or a balance were changed.
    static int Run(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame,
                   CPurchaseRecord* lot = nullptr, CTransaction* transaction = nullptr,
                   bool editSale = false);

    void OnInitDialog();
    int DoModal();
    void ValidateEntries();
    void OnOK();

    std::string ChooseCashAccount(const std::vector<std::string>& symbols) override;
    int ChooseLot(const std::vector<std::string>& lots) override;

    CPurchaseRecord* m_pLot = nullptr;
    CTransaction* m_pTransaction = nullptr;
    bool m_bEditSale = false;

    CDateEdit* DateEdit() const { return m_date; }
    QLineEdit* SharesEdit() const { return m_shares; }
    QLineEdit* PriceEdit() const { return m_price; }
    QLineEdit* CommissionEdit() const { return m_commission; }
    QCheckBox* ShortCheck() const { return m_short; }
    QLabel* NetSaleText() const { return m_net; }
    QLabel* OtherFormText() const { return m_otherForm; }
    QLabel* SharesHeldText() const { return m_held; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void accept() override { OnOK(); }

private:
    CEntryValues ReadValues() const;
    void UpdateTotals();

    CLedgerwickDoc& m_doc;
    CStockInfo& m_stock;
    IFrame& m_frame;
    bool m_bInvalid = false;

    QLabel* m_symbol;
    QLabel* m_name;
    QLabel* m_currentPrice;
    QLabel* m_held;
    CDateEdit* m_date;
    QLineEdit* m_shares;
    QLineEdit* m_price;
    QLineEdit* m_commission;
    QCheckBox* m_short;
    QLabel* m_otherForm;
    QLabel* m_net;
    QPushButton* m_ok;
};
