#include "dialogs/sym_categories_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QVBoxLayout>

#include "document/frame.h"
#include "document/ledgerwick_doc.h"
#include "platform/qt/cp1252.h"

namespace {

Qt::CheckState ToQt(ECheckState state) {
    switch (state) {
        case ECheckState::Checked:
            return Qt::Checked;
        case ECheckState::Indeterminate:
            return Qt::PartiallyChecked;
        default:
            return Qt::Unchecked;
    }
}

ECheckState FromQt(Qt::CheckState state) {
    switch (state) {
        case Qt::Checked:
            return ECheckState::Checked;
        case Qt::PartiallyChecked:
            return ECheckState::Indeterminate;
        default:
            return ECheckState::Unchecked;
    }
}

}  // namespace

CSymCategoriesDlg::CSymCategoriesDlg(CLedgerwickDoc& doc, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_list(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Symbol Categories"));
    m_list->setObjectName(QStringLiteral("categories"));
    m_list->setAccessibleName(QStringLiteral("Categories"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSymCategoriesDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

void CSymCategoriesDlg::OnInitDialog() {
    m_checks = GetCategoryChecks(m_doc, m_stocks);
    m_list->clear();
    for (const CCategoryCheck& check : m_checks) {
        auto* item = new QListWidgetItem(FromCp1252(check.name), m_list);
        item->setData(Qt::UserRole, check.id);
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
        if (check.enabled)
            flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserTristate;
        item->setFlags(flags);
        item->setCheckState(ToQt(check.state));
    }
    // The first category that can be changed has the focus.
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->flags() & Qt::ItemIsEnabled) {
            m_list->setCurrentRow(i);
            break;
        }
    }
    m_list->setFocus();
}

int CSymCategoriesDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

std::vector<CCategoryCheck> CSymCategoriesDlg::GetChecks() const {
    std::vector<CCategoryCheck> checks = m_checks;
    for (size_t i = 0; i < checks.size() && static_cast<int>(i) < m_list->count(); ++i)
        checks[i].state = FromQt(m_list->item(static_cast<int>(i))->checkState());
    return checks;
}

void CSymCategoriesDlg::OnOK() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ApplyCategoryChecks(m_doc, m_stocks, GetChecks());
    QGuiApplication::restoreOverrideCursor();
    QDialog::accept();
}

int CSymCategoriesDlg::Run(QWidget* parent, CLedgerwickDoc& doc,
                           const std::vector<CStockInfo*>& stocks) {
    CSymCategoriesDlg dlg(doc, parent);
    dlg.m_stocks = stocks;
    return dlg.DoModal();
}
