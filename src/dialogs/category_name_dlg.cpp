/*
 * Asks for the name of a category, new or existing, and lets only a name that passes
 * CheckCategoryName through. Ask runs the dialog and hands the name back; accept does the checking
 * and keeps the dialog open until the name is good or the user cancels. The document is held by
 * reference and must outlive the dialog.
 */
#include "dialogs/category_name_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "document/frame.h"
#include "document/ledgerwick_doc.h"
#include "document/string_table.h"
#include "platform/qt/cp1252.h"
#include "viewlogic/list_categories.h"

CCategoryNameDlg::CCategoryNameDlg(const CLedgerwickDoc& doc, const std::string& name,
                                   QWidget* parent)
    : QDialog(parent), m_doc(doc), m_pEdit(new QLineEdit(this)), m_strName(name) {
    setObjectName(QStringLiteral("categoryNameDlg"));
    // An empty starting name is what marks a new category; there is no separate flag for it.
    setWindowTitle(name.empty() ? QStringLiteral("New Category")
                                : QStringLiteral("Rename Category"));
    m_pEdit->setObjectName(QStringLiteral("categoryName"));
    m_pEdit->setMaxLength(kMaxCategoryName);
    m_pEdit->setText(FromCp1252(name));
    m_pEdit->selectAll();
    auto* label = new QLabel(QStringLiteral("&Name:"), this);
    label->setBuddy(m_pEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCategoryNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCategoryNameDlg::reject);
    auto* form = new QFormLayout;
    form->addRow(label, m_pEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Leaves room for a name of full length at average character width, plus four characters to
    // spare.
    m_pEdit->setMinimumWidth(m_pEdit->fontMetrics().averageCharWidth() * (kMaxCategoryName + 4));
}

void CCategoryNameDlg::accept() {
    const std::string name = ToCp1252(m_pEdit->text());
    // The check sees the Windows-1252 form, the same bytes that are kept as the result. A non-zero
    // answer is the string id of the message to show, and the text is then selected again for
    // retyping.
    if (const int message = CheckCategoryName(m_doc, name); message != 0) {
        m_doc.GetFrame().MessageBox(LoadStringId(message), kMbOk | kMbIconWarning);
        m_pEdit->setFocus();
        m_pEdit->selectAll();
        return;
    }
    m_strName = name;
    QDialog::accept();
}

bool CCategoryNameDlg::Ask(const CLedgerwickDoc& doc, std::string& name, QWidget* parent) {
    CCategoryNameDlg dlg(doc, name, parent);
    // On Cancel the caller's name is left untouched.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    name = dlg.GetName();
    return true;
}
