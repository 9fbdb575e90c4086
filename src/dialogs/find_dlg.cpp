/*
 * Builds the find box and reports searches through findNext, leaving the searching to whoever is
 * connected. Find Next is enabled only while there is text.
 */
#include "dialogs/find_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CFindDlg::CFindDlg(const QString& text, QWidget* owner)
    : QDialog(owner), m_text(new QLineEdit(this)), m_next(new QPushButton("&Find Next", this)) {
    setWindowTitle(QStringLiteral("Find"));
    // Closing deletes the object, so it must be created with new, and a pointer kept to it dangles
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_text->setObjectName(QStringLiteral("findText"));
    m_next->setObjectName(QStringLiteral("findNext"));
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setBuddy(m_text);
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(m_next, QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Return in the edit then presses Find Next.
    m_next->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (!m_text->text().isEmpty())
            emit findNext(m_text->text());
    });
    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_next->setEnabled(!t.isEmpty()); });
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_text, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);
    m_text->setText(text);
    // Needed besides the textChanged handler: setting an empty text on an empty edit changes
    // nothing and emits no signal, so the button would stay enabled.
    m_next->setEnabled(!text.isEmpty());
    // With the old text selected, typing replaces it at once.
    m_text->selectAll();
    m_text->setFocus();
    setMinimumWidth(360);
}
