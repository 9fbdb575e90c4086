// "Authentication Required": asks for a user name and a password and hands them back
// as one credentials text, Base64 of the user name, a colon and the password. It stores
// nothing; its callers decide where the credentials go.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;

class CAuthenticationDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAuthenticationDlg(QWidget* parent = nullptr);

    // Runs the dialog modally; kIdOk or kIdCancel.
    int DoModal();
    // Fills the controls from the members; DoModal runs it first.
    void OnInitDialog();
    // Reads the controls back and ends the dialog when the form can be confirmed.
    void OnOK();

    QLineEdit* UserEdit() const { return m_editUser; }
    QLineEdit* PasswordEdit() const { return m_editPassword; }
    QLabel* PromptLabel() const { return m_labelPrompt; }

    // Members the caller sets before and reads after (Windows-1252 bytes).
    std::string m_strPassword;
    std::string m_strUser;
    std::string m_strPrompt;
    std::string m_strCaption;
    std::string m_strRealm;
    std::string m_strCredentials;
    bool m_bAllowEmpty = false;

    static constexpr int kMaxFieldLength = 40;

protected:
    void accept() override { OnOK(); }

private:
    QLineEdit* m_editUser;
    QLineEdit* m_editPassword;
    QLabel* m_labelPrompt;
};
