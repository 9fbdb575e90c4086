// "Split" asks for the ratio and the date of a stock split; RunSplit runs the whole
// split of a security with it (lots, optional history adjustment, Split transaction).
// "Set Value" asks for one value and, when the opener wants one, a date.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "document/portfolio_split.h"

class QLabel;
class QLineEdit;
class CDateEdit;
class CLedgerwickDoc;
class CStockInfo;
class IFrame;

class CSplitDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSplitDlg(IFrame& frame, QWidget* parent = nullptr);

    // The dialog, then the split of `stock`; kCancelled when the dialog is cancelled.
    // `pending` names the history lists to write back when the change is applied.
    static ESplitResult RunSplit(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock,
                                 IFrame& frame, CHistorySplit& pending);

    void OnInitDialog();
    int DoModal();
    // Both terms must be numbers above zero and the date one a stored time can hold;
    // otherwise a message and the dialog stays open.
    void OnOK();

    QLineEdit* NewEdit() const { return m_new; }
    QLineEdit* OldEdit() const { return m_old; }
    CDateEdit* DateEdit() const { return m_date; }

    // Out: the ratio new : old and the split day (local midnight).
    double m_dNew = 2.0;
    double m_dOld = 1.0;
    int64_t m_tDate = 0;

protected:
    void accept() override { OnOK(); }

private:
    IFrame& m_frame;
    CDateEdit* m_date;
    QLineEdit* m_new;
    QLineEdit* m_old;
};
