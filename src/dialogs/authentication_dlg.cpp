/*
 * Asks for a user name and password and turns them into one Base64 text and back. The caller fills
 * the public members and calls DoModal, which unpacks existing credentials into the fields and
 * runs the dialog. OnOK writes the fields back to the members and alone decides whether the form
 * may close as accepted.
 */
#include "dialogs/authentication_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "document/base64.h"
#include "document/frame.h"
#include "platform/qt/cp1252.h"

namespace {

constexpr const char* kTitle = "Authentication Required";
// String 139, "Enter authentication for %s:", filled without printf since the realm
// may come from a web server.
std::string PromptFor(const std::string& realm) {
    return "Enter authentication for " + realm + ":";
}

}  // namespace

CAuthenticationDlg::CAuthenticationDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kTitle));
    // This text with its raw "%s" is only a placeholder; OnInitDialog replaces it once the realm
    // is known. The plain text format keeps markup in a realm from being interpreted.
    m_labelPrompt = new QLabel(QStringLiteral("Enter authentication for %s:"), this);
    m_labelPrompt->setTextFormat(Qt::PlainText);
    m_labelPrompt->setObjectName(QStringLiteral("prompt"));
    m_editUser = new QLineEdit(this);
    m_editUser->setObjectName(QStringLiteral("user"));
    m_editPassword = new QLineEdit(this);
    m_editPassword->setObjectName(QStringLiteral("password"));
    m_editPassword->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    auto* userLabel = new QLabel(QStringLiteral("&User name:"), this);
    userLabel->setBuddy(m_editUser);
    auto* passwordLabel = new QLabel(QStringLiteral("&Password:"), this);
    passwordLabel->setBuddy(m_editPassword);
    form->addRow(userLabel, m_editUser);
    form->addRow(passwordLabel, m_editPassword);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAuthenticationDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_labelPrompt);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CAuthenticationDlg::OnInitDialog() {
    // The limit is set before the texts, so a prefilled value longer than 40 characters is cut
    // when it is put in.
    m_editUser->setMaxLength(kMaxFieldLength);
    m_editPassword->setMaxLength(kMaxFieldLength);
    // Credentials that decode and hold a colon replace the user and password members; otherwise
    // those stay as the caller set them. The split is at the first colon, so "anna:a:b" gives user
    // "anna" and password "a:b".
    if (!m_strCredentials.empty()) {
        std::string decoded;
        if (Base64Decode(decoded, m_strCredentials) >= 0) {
            const size_t colon = decoded.find(':');
            if (colon != std::string::npos) {
                m_strUser = decoded.substr(0, colon);
                m_strPassword = decoded.substr(colon + 1);
            }
        }
    }
    // The prompt is built from the realm each time, so a value the caller put in m_strPrompt is
    // overwritten.
    m_strPrompt = PromptFor(m_strRealm);
    if (!m_strCaption.empty())
        setWindowTitle(FromCp1252(m_strCaption));
    m_labelPrompt->setText(FromCp1252(m_strPrompt));
    m_editUser->setText(FromCp1252(m_strUser));
    m_editPassword->setText(FromCp1252(m_strPassword));
}

int CAuthenticationDlg::DoModal() {
    OnInitDialog();
    show();
    raise();
    activateWindow();
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

void CAuthenticationDlg::OnOK() {
    m_strUser = ToCp1252(m_editUser->text());
    m_strPassword = ToCp1252(m_editPassword->text());
    if (!m_strUser.empty() && !m_strPassword.empty()) {
        m_strCredentials = Base64Encode(m_strUser + ":" + m_strPassword);
        // The dialog ends through done, because accept is overridden to call OnOK and would come
        // straight back here. With just one field filled, or both empty while m_bAllowEmpty is
        // false, neither branch runs and the dialog stays open.
        done(QDialog::Accepted);
    } else if (m_strUser.empty() && m_strPassword.empty() && m_bAllowEmpty) {
        m_strCredentials.clear();
        done(QDialog::Accepted);
    }
}
