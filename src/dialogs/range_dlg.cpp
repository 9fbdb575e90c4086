#include "dialogs/range_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

#include "dialogs/date_edit.h"
#include "document/frame.h"
#include "document/string_table.h"
#include "platform/qt/cp1252.h"

CDateRangeDlg::CDateRangeDlg(IFrame& frame, QWidget* parent)
    : QDialog(parent), m_frame(frame), m_start(new CDateEdit(this)), m_end(new CDateEdit(this)) {
    setWindowTitle(QStringLiteral("Define Range"));
    m_start->setObjectName(QStringLiteral("start"));
    m_end->setObjectName(QStringLiteral("end"));
    auto* form = new QFormLayout;
    auto* startLabel = new QLabel(QStringLiteral("Start Date"), this);
    startLabel->setBuddy(m_start);
    auto* endLabel = new QLabel(QStringLiteral("End Date"), this);
    endLabel->setBuddy(m_end);
    form->addRow(startLabel, m_start);
    form->addRow(endLabel, m_end);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDateRangeDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CDateRangeDlg::OnInitDialog() {
    const int64_t now = m_frame.GetTickTime();
    for (auto [edit, time, enabled] : {std::tuple{m_start, m_tStart, m_bStartEnabled},
                                       std::tuple{m_end, m_tEnd, m_bEndEnabled}}) {
        edit->SetToday(now);
        edit->SetTime(time != 0 ? time : now);
        edit->setEnabled(enabled);
    }
    if (!m_strCaption.empty())
        setWindowTitle(FromCp1252(m_strCaption));
}

int CDateRangeDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

void CDateRangeDlg::OnOK() {
    int64_t start = 0;
    int64_t end = 0;
    if (!m_start->GetTime(start) || !m_end->GetTime(end) || end < start) {
        m_frame.MessageBox(LoadStringId(IDS_INVALID_TIME), kMbOk | kMbIconWarning);
        return;
    }
    m_tStart = start;
    m_tEnd = end;
    QDialog::accept();
}
