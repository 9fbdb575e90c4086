// What the Purchase and the Sale dialog share: the "Symbol Information" group, the
// date, shares, price and commission edits with the commission's other form and the
// total beside them, OK and Cancel; filling them from the security or a recorded
// lot, showing the totals as they are typed, and reading them back for the rules.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "document/portfolio_cash.h"
#include "document/portfolio_entry.h"

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class CDateEdit;
class CLedgerwickDoc;
class CPurchaseRecord;
class CStockInfo;
class CTransaction;
class IFrame;

class CEntryDlg : public QDialog, public ICashAccountChooser {
    Q_OBJECT
public:
    virtual void OnInitDialog() = 0;
    virtual void OnOK() = 0;
    int DoModal();
    // Recomputes the totals and enables OK when the values are valid.
    void OnValueChange();

    std::string ChooseCashAccount(const std::vector<std::string>& symbols) override;

    CPurchaseRecord* m_pLot = nullptr;
    CTransaction* m_pTransaction = nullptr;

    // Controls, for tests and the screenshot tool.
    CDateEdit* DateEdit() const { return m_date; }
    QLineEdit* SharesEdit() const { return m_shares; }
    QLineEdit* PriceEdit() const { return m_price; }
    QLineEdit* CommissionEdit() const { return m_commission; }
    QLabel* OtherFormText() const { return m_otherForm; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    // The captions of the entry group, which differ between a purchase and a sale.
    struct SEntryCaptions {
        const char* group;  // the group's title
        const char* date;   // the date's caption
        const char* price;  // the price's caption
        const char* total;  // the total's caption
    };

    // Makes the controls; `totalName` is the object name of the total's label.
    CEntryDlg(CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame, const char* title,
              const char* totalName, QWidget* parent);

    // A label that shows data: plain text, selectable with the mouse.
    static QLabel* DataLabel(QWidget* parent, const char* name);
    static QLabel* Caption(QWidget* parent, const char* text, QWidget* buddy = nullptr);

    // Lays the controls out: `held`, when given, is a last "Shares Held:" row of the
    // symbol group; `sharesRow`, when given, holds the shares edit and stands for it.
    void BuildLayout(const SEntryCaptions& captions, QLabel* held = nullptr,
                     QLayout* sharesRow = nullptr);

    // The first steps of OnInitDialog: the edit caption when `editTitle` is given, the
    // edits' lengths, the symbol group's texts and the calendar's today.
    void InitCommon(const char* editTitle);
    // A new entry: today, the current price, no shares and the default commission.
    void FillNew();
    // The values of a recorded lot or transaction.
    void Fill(int64_t date, double shares, double price, double commission);
    // The last step of OnInitDialog: the totals shown, OK disabled until a change.
    void FinishInit();

    // What the values are evaluated as.
    virtual EEntryKind EntryKind() const = 0;
    CEntryValues ReadValues() const;
    // The values, date and commission as typed; false when the values are not valid
    // or the date is not (the invalid-time message shown).
    bool ReadEntry(CEntryValues& values, int64_t& date, std::string& commissionText) const;

    void accept() override { OnOK(); }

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
    QPushButton* m_ok = nullptr;

private:
    void UpdateTotals();
};
