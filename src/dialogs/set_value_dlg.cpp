#include "dialogs/set_value_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "dialogs/date_edit.h"
#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "document/portfolio_cash.h"
#include "document/stock_fields.h"
#include "document/string_table.h"
#include "platform/qt/cp1252.h"

CSetValueDlg::CSetValueDlg(IFrame& frame, QWidget* parent)
    : QDialog(parent),
      m_frame(frame),
      m_date(new CDateEdit(this)),
      m_dateLabel(new QLabel(QStringLiteral("Date"), this)),
      m_value(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Set Value"));
    m_value->setObjectName(QStringLiteral("value"));
    m_date->setObjectName(QStringLiteral("date"));
    auto* valueLabel = new QLabel(QStringLiteral("Value"), this);
    valueLabel->setBuddy(m_value);
    m_dateLabel->setBuddy(m_date);
    auto* form = new QFormLayout;
    form->addRow(valueLabel, m_value);
    form->addRow(m_dateLabel, m_date);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetValueDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CSetValueDlg::OnInitDialog() {
    if (!m_strCaption.empty())
        setWindowTitle(FromCp1252(m_strCaption));
    m_date->SetToday(m_frame.GetTickTime());
    if (m_tDate != 0) {
        m_date->SetTime(m_tDate);
        m_date->setVisible(true);
        m_dateLabel->setVisible(true);
    } else {
        m_date->setVisible(false);
        m_dateLabel->setVisible(false);
    }
    m_value->setText(FromCp1252(m_strValue));
    m_value->selectAll();
    m_value->setFocus();
}

int CSetValueDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

void CSetValueDlg::OnOK() {
    const std::string value = ToCp1252(m_value->text());
    double number = 0;
    if (m_bNumeric && (!ParseNumber(value, 0, number, true) || !std::isfinite(number))) {
        m_frame.MessageBox(LoadStringId(IDS_ENTER_NUMBER), kMbOk | kMbIconWarning);
        m_value->setFocus();
        m_value->selectAll();
        return;
    }
    if (m_tDate != 0) {
        int64_t date = 0;
        if (!m_date->GetTime(date)) {
            m_frame.MessageBox(LoadStringId(IDS_INVALID_TIME), kMbOk | kMbIconWarning);
            return;
        }
        m_tDate = date;
    }
    m_strValue = value;
    QDialog::accept();
}

int CSetValueDlg::RunSetValue(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock,
                              IFrame& frame) {
    CSetValueDlg dlg(frame, parent);
    std::string text;
    stock.FormatNumber(stock.m_dPrice, text, frame.GetSettings().GetPrecision(), true, frame);
    dlg.m_strValue = text.empty() ? "0" : text;
    dlg.m_bNumeric = true;
    if (dlg.DoModal() != kIdOk)
        return kIdCancel;
    return SetSecurityValue(doc, stock, dlg.m_strValue) ? kIdOk : kIdCancel;
}

int CSetValueDlg::RunCashEntry(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& account,
                               IFrame& frame, int32_t kind, const std::string& caption) {
    CSetValueDlg dlg(frame, parent);
    dlg.m_tDate = frame.GetTickTime();
    dlg.m_strCaption = caption;
    dlg.m_bNumeric = true;
    if (dlg.DoModal() != kIdOk)
        return kIdCancel;
    return RecordCashEntry(doc, account, kind, dlg.m_strValue, dlg.m_tDate) ? kIdOk : kIdCancel;
}
