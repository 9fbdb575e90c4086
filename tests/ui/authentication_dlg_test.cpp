/*
 * Checks a login dialog and the prompt that runs it. The dialog tests set the public members
 * first, call OnInitDialog to carry them into the edit fields, and where the result matters call
 * OnOK to carry the fields back into m_strCredentials as Base64 of user, colon and password. They
 * call these methods directly, without a modal loop. The prompt tests do enter that loop, through
 * RunPrompt, and look at what is handed back in the request.
 */
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "dialogs/authentication_dlg.h"
#include "dialogs/authentication_prompt.h"
#include "document/base64.h"
#include "document/frame.h"

namespace {

TEST(AuthenticationDlg, FillsFieldsFromCredentialsSplittingAtTheFirstColon) {
    CAuthenticationDlg dlg;
    dlg.m_strRealm = "document";
    // The password holds a colon itself: "jo:pa:ss" must give "jo" and "pa:ss", where a split at
    // the last colon would give "jo:pa" and "ss".
    dlg.m_strCredentials = Base64Encode("jo:pa:ss");
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.UserEdit()->text(), "jo");
    EXPECT_EQ(dlg.PasswordEdit()->text(), "pa:ss");
    EXPECT_EQ(dlg.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.PromptLabel()->text(), "Enter authentication for document:");
    EXPECT_EQ(dlg.PromptLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(dlg.windowTitle(), "Authentication Required");
}

TEST(AuthenticationDlg, CredentialsWithoutColonKeepTheFieldsTheCallerSet) {
    CAuthenticationDlg dlg;
    dlg.m_strUser = "given";
    dlg.m_strPassword = "pw";
    dlg.m_strCaption = "Dial-Up Networking";
    dlg.m_strCredentials = Base64Encode("nocolon");
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.UserEdit()->text(), "given");
    EXPECT_EQ(dlg.PasswordEdit()->text(), "pw");
    EXPECT_EQ(dlg.windowTitle(), "Dial-Up Networking");
}

TEST(AuthenticationDlg, RealmIsShownAsPlainTextNeverAsMarkup) {
    CAuthenticationDlg dlg;
    // The realm holds tags and printf conversions, and must come back character for character, so
    // it cannot have served as a format string.
    dlg.m_strRealm = "<b>%s%n</b>";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.PromptLabel()->text(), "Enter authentication for <b>%s%n</b>:");
}

TEST(AuthenticationDlg, FieldsTakeAtMostFortyCharacters) {
    CAuthenticationDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    dlg.UserEdit()->setFocus();
    QTest::keyClicks(dlg.UserEdit(), QString(41, 'u'));
    QTest::keyClicks(dlg.PasswordEdit(), QString(41, 'p'));
    EXPECT_EQ(dlg.UserEdit()->text(), QString(40, 'u'));
    EXPECT_EQ(dlg.PasswordEdit()->text(), QString(40, 'p'));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strCredentials,
              Base64Encode(std::string(40, 'u') + ":" + std::string(40, 'p')));
}

TEST(AuthenticationDlg, OkNeedsBothFieldsOrBothEmptyWhereClearingIsAllowed) {
    struct Case {
        const char* user;
        const char* password;
        bool allowEmpty;
        bool accepted;
        const char* credentials;  // after OK; "old" stands for unchanged
    };
    // One empty field blocks OK even where clearing is allowed. Two empty fields pass only with
    // allowEmpty, and then the credentials become an empty string, not an encoded lone colon.
    const Case cases[] = {
        {"a", "b", false, true, "YTpi"}, {"a", "", false, false, "old"},
        {"", "b", true, false, "old"},   {"", "", false, false, "old"},
        {"", "", true, true, ""},
    };
    for (const auto& c : cases) {
        CAuthenticationDlg dlg;
        dlg.m_bAllowEmpty = c.allowEmpty;
        dlg.m_strCredentials = "old";
        dlg.OnInitDialog();
        dlg.UserEdit()->setText(c.user);
        dlg.PasswordEdit()->setText(c.password);
        // -1 is neither Accepted nor Rejected, so an Accepted result can come only from the OnOK
        // call below.
        dlg.setResult(-1);
        dlg.OnOK();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.user << "/" << c.password;
        EXPECT_EQ(dlg.m_strCredentials, c.credentials) << c.user << "/" << c.password;
    }
}

TEST(AuthenticationDlg, TextOutsideAsciiTravelsAsWindows1252) {
    CAuthenticationDlg dlg;
    // Each escape is one Windows-1252 byte: E9 is e acute, 80 the euro sign. A hex escape runs on
    // as long as hex digits follow; here ":" and "u" end it.
    dlg.m_strCredentials = Base64Encode("Jos\xE9:\x80uro");
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.UserEdit()->text(), QString::fromUtf8("Jos\u00e9"));
    EXPECT_EQ(dlg.PasswordEdit()->text(), QString::fromUtf8("\u20acuro"));
    dlg.OnOK();
    // The members hold single bytes again after OK; UTF-8 would need two for the e acute and three
    // for the euro sign.
    EXPECT_EQ(dlg.m_strUser, "Jos\xE9");
    EXPECT_EQ(dlg.m_strPassword, "\x80uro");
}

// Runs the prompt through its modal loop and acts on the dialog once it shows.
template <class F>
bool RunPrompt(CCredentialsRequest& request, F act) {
    // The timer is set before the prompt because PromptCredentials blocks. It fires once an event
    // loop runs, when the dialog is up. The act must close the dialog, or the prompt does not
    // return.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dlg = qobject_cast<CAuthenticationDlg*>(w); dlg && dlg->isVisible()) {
                act(*dlg);
                return;
            }
        }
    });
    CAuthenticationPrompt prompt(nullptr);
    return prompt.PromptCredentials(request);
}

TEST(AuthenticationPrompt, OkHandsBackTheEnteredCredentials) {
    CCredentialsRequest request;
    request.m_strRealm = "proxy";
    const bool ok = RunPrompt(request, [](CAuthenticationDlg& dlg) {
        dlg.UserEdit()->setText("me");
        dlg.PasswordEdit()->setText("secret");
        // Clicking the real button also covers its connection to the dialog's OK handling.
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(request.m_strCredentials, Base64Encode("me:secret"));
    EXPECT_EQ(request.m_strUser, "me");
    EXPECT_EQ(request.m_strPassword, "secret");
}

TEST(AuthenticationPrompt, CancelLeavesTheCredentialsAsGiven) {
    CCredentialsRequest request;
    request.m_strCredentials = Base64Encode("a:b");
    const bool ok = RunPrompt(request, [](CAuthenticationDlg& dlg) {
        // Text typed before the cancel must not reach the request.
        dlg.UserEdit()->setText("x");
        dlg.reject();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(request.m_strCredentials, Base64Encode("a:b"));
}

}  // namespace
