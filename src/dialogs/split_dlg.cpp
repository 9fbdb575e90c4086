#include "dialogs/split_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <charconv>

#include "dialogs/date_edit.h"
#include "document/frame.h"
#include "document/string_table.h"
#include "platform/qt/cp1252.h"

namespace {

// A whole text that is a number in the C locale (blanks around it allowed).
bool ReadTerm(const QString& text, double& out) {
    const std::string s = ToCp1252(text.trimmed());
    if (s.empty())
        return false;
    const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(begin, s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

QString TermText(double value) {
    return QString::number(value, 'g', 15);
}

}  // namespace

CSplitDlg::CSplitDlg(IFrame& frame, QWidget* parent)
    : QDialog(parent),
      m_frame(frame),
      m_date(new CDateEdit(this)),
      m_new(new QLineEdit(this)),
      m_old(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Split"));
    m_new->setObjectName(QStringLiteral("newShares"));
    m_new->setAccessibleName(QStringLiteral("New shares"));
    m_old->setObjectName(QStringLiteral("oldShares"));
    m_old->setAccessibleName(QStringLiteral("Old shares"));
    m_date->setObjectName(QStringLiteral("date"));
    auto* ratio = new QHBoxLayout;
    ratio->addWidget(m_new);
    ratio->addWidget(new QLabel(QStringLiteral(":"), this));
    ratio->addWidget(m_old);
    auto* form = new QFormLayout;
    auto* ratioLabel = new QLabel(QStringLiteral("Ratio:"), this);
    ratioLabel->setBuddy(m_new);
    auto* dateLabel = new QLabel(QStringLiteral("Date:"), this);
    dateLabel->setBuddy(m_date);
    form->addRow(ratioLabel, ratio);
    form->addRow(dateLabel, m_date);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSplitDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CSplitDlg::OnInitDialog() {
    m_dNew = 2.0;
    m_dOld = 1.0;
    m_new->setText(TermText(m_dNew));
    m_old->setText(TermText(m_dOld));
    m_date->SetToday(m_frame.GetTickTime());
    m_date->SetTime(m_frame.GetTickTime());
}

int CSplitDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

void CSplitDlg::OnOK() {
    double newShares = 0;
    double oldShares = 0;
    for (auto [edit, out] : {std::pair{m_new, &newShares}, std::pair{m_old, &oldShares}}) {
        if (!ReadTerm(edit->text(), *out)) {
            m_frame.MessageBox(LoadStringId(IDS_ENTER_NUMBER), kMbOk | kMbIconWarning);
            edit->setFocus();
            edit->selectAll();
            return;
        }
        if (!IsValidSplitTerm(*out)) {
            m_frame.MessageBox(LoadStringId(IDS_SPLIT_RATIO_INVALID), kMbOk | kMbIconWarning);
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    int64_t date = 0;
    if (!m_date->GetTime(date)) {
        m_frame.MessageBox(LoadStringId(IDS_INVALID_TIME), kMbOk | kMbIconWarning);
        return;
    }
    m_dNew = newShares;
    m_dOld = oldShares;
    m_tDate = date;
    QDialog::accept();
}

ESplitResult CSplitDlg::RunSplit(QWidget* parent, CLedgerwickDoc& doc, CStockInfo& stock,
                                 IFrame& frame, CHistorySplit& pending) {
    CSplitDlg dlg(frame, parent);
    if (dlg.DoModal() != kIdOk)
        return ESplitResult::kCancelled;
    return ::RunSplit(doc, stock, dlg.m_dNew, dlg.m_dOld, dlg.m_tDate, pending);
}
