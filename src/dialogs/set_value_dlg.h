// "Set Value": one value and, when the opener wants one, a date. Used for a cash
// balance or a price, for a history file name, and for the cash entries (dividend,
// interest, deposit, withdrawal).
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class CDateEdit;
class CLedgerwickDoc;
class CStockInfo;
class IFrame;

class CSetValueDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSetValueDlg(IFrame& frame, QWidget* parent = nullptr);

    // The balance of a cash account or the price of a security, preset with the price
    // in decimals; kIdOk when the value was stored.
    static int RunSetValue(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock, IFrame& frame);
    // A cash entry of `kind` (dividend 5, interest 6, deposit 7, withdrawal 8) for the
    // account, dated today unless changed, titled `caption`; kIdOk when recorded.
    static int RunCashEntry(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& account,
                            IFrame& frame, int32_t kind, const std::string& caption);

    void OnInitDialog();
    int DoModal();
    void OnOK();

    QLineEdit* ValueEdit() const { return m_value; }
    CDateEdit* DateEdit() const { return m_date; }
    QLabel* DateLabel() const { return m_dateLabel; }

    // In: the value text shown first; out: the value typed (Windows-1252 bytes).
    std::string m_strValue;
    // In: the date shown (0: no date is asked for); out: the date chosen, local midnight.
    int64_t m_tDate = 0;
    std::string m_strCaption;  // replaces the title when not empty
    // Refuse a value that is not a number (message, the dialog stays open).
    bool m_bNumeric = false;

protected:
    void accept() override { OnOK(); }

private:
    IFrame& m_frame;
    CDateEdit* m_date;
    QLabel* m_dateLabel;
    QLineEdit* m_value;
};
