// "Purchase": records a purchase of a security (covering its short lots first) or
// edits a purchase lot. The rules are the portfolio module's; the dialog gathers the
// texts, shows the totals as they are typed and asks which cash account to debit.
#pragma once

#include <QDialog>
#include <string>

#include "document/portfolio_cash.h"
#include "document/portfolio_entry.h"

class QLabel;
class QLineEdit;
class QPushButton;
class CDateEdit;
class CLedgerwickDoc;
class CPurchaseRecord;
class CStockInfo;
class CTransaction;
class IFrame;

class CPurchaseDlg : public QDialog, public ICashAccountChooser {
    Q_OBJECT
public:
    CPurchaseDlg(CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame, QWidget* parent = nullptr);

    // Opens the dialog for a new purchase (no lot) or the edit of `lot` (and its
    // transaction); kIdOk when lots, transactions and the balance were changed.
    static int Run(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame,
                   CPurchaseRecord* lot = nullptr, CTransaction* transaction = nullptr,
                   bool editCaption = false);

    void OnInitDialog();
    int DoModal();
    void OnValueChange();
    void OnOK();

    std::string ChooseCashAccount(const std::vector<std::string>& symbols) override;

    CPurchaseRecord* m_pLot = nullptr;
    CTransaction* m_pTransaction = nullptr;
    bool m_bEditCaption = false;

    // Controls, for tests and the screenshot tool.
    CDateEdit* DateEdit() const { return m_date; }
    QLineEdit* SharesEdit() const { return m_shares; }
    QLineEdit* PriceEdit() const { return m_price; }
    QLineEdit* CommissionEdit() const { return m_commission; }
    QLabel* TotalText() const { return m_total; }
    QLabel* OtherFormText() const { return m_otherForm; }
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
    CDateEdit* m_date;
    QLineEdit* m_shares;
    QLineEdit* m_price;
    QLineEdit* m_commission;
    QLabel* m_otherForm;
    QLabel* m_total;
    QPushButton* m_ok;
};
