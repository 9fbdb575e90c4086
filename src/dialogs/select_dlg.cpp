#include "dialogs/select_dlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/frame.h"
#include "platform/qt/cp1252.h"

CSelectDlg::CSelectDlg(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Select"));
    m_list->setObjectName(QStringLiteral("choices"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(300, 220);
}

void CSelectDlg::OnInitDialog() {
    m_list->clear();
    for (const auto& [text, object] : m_namedItems)
        m_list->addItem(FromCp1252(text));
    for (const std::string& text : m_plainItems)
        m_list->addItem(FromCp1252(text));
    int row = -1;
    if (m_nIndex >= 0 && m_nIndex < m_list->count()) {
        row = m_nIndex;
    } else if (m_nIndex < 0 && !m_strPreset.empty()) {
        const QString preset = FromCp1252(m_strPreset);
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_list->item(i)->text().startsWith(preset, Qt::CaseInsensitive)) {
                row = i;
                break;
            }
        }
    }
    // Nothing matched (or no wish given): the first line, so OK picks something.
    if (row < 0 && m_list->count() > 0)
        row = 0;
    if (row >= 0)
        m_list->setCurrentRow(row);
    // An empty list still allows OK, which answers "no choice".
    m_ok->setEnabled(row >= 0 || m_list->count() == 0);
    if (!m_strCaption.empty())
        setWindowTitle(FromCp1252(m_strCaption));
}

int CSelectDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

void CSelectDlg::OnOK() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        m_nIndex = -1;
        m_strResult.clear();
    } else {
        m_nIndex = m_list->row(selected.front());
        m_strResult = ToCp1252(selected.front()->text());
    }
    QDialog::accept();
}
