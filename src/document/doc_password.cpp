// The document's password: the field holds the Argon2id string of the credentials
// text (Base64 of user name, colon and password). Older files hold the credentials
// text itself; such a field still opens the document and is replaced by the hashed
// form, which the next save writes.
#include "document/base64.h"
#include "document/ledgerwick_doc.h"
#include "document/string_table.h"
#include "platform/password_hash.h"

namespace {

constexpr const char* kDocumentRealm = "document";

}  // namespace

bool CLedgerwickDoc::SetPasswordCredentials(const std::string& credentials) {
    if (credentials.empty()) {
        m_strPassword.clear();
        return true;
    }
    std::optional<std::string> hash = HashPassword(credentials);
    if (!hash)
        return false;
    m_strPassword = *hash;
    return true;
}

bool CLedgerwickDoc::MatchesPassword(const CCredentialsRequest& answer) const {
    if (m_strPassword.empty())
        return true;
    if (IsPasswordHash(m_strPassword)) {
        return VerifyPasswordHash(m_strPassword, answer.m_strCredentials);
    }
    // The older form: the credentials text, as the older encoder wrote it (equal to
    // the standard form for plain ASCII).
    if (answer.m_strCredentials.empty())
        return false;
    return m_strPassword == answer.m_strCredentials ||
           m_strPassword == Base64EncodeSignedLegacy(answer.m_strUser + ":" + answer.m_strPassword);
}

bool CLedgerwickDoc::ConfirmPassword() {
    ICredentialsPrompt* prompt = m_frame.GetCredentialsPrompt();
    if (prompt == nullptr)
        return false;
    for (;;) {
        CCredentialsRequest request;
        request.m_strRealm = kDocumentRealm;
        if (!prompt->PromptCredentials(request))
            return false;
        if (MatchesPassword(request)) {
            // A field of the older form gives way to the hashed form, kept for the
            // next save; it opens with the same credentials.
            if (!IsPasswordHash(m_strPassword))
                SetPasswordCredentials(request.m_strCredentials);
            return true;
        }
        m_frame.MessageBox(LoadStringId(IDS_INVALID_PASSWORD), kMbOk | kMbIconError);
    }
}
