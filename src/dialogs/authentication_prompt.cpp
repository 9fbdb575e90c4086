/*
 * Carries a credentials request into the modal authentication dialog and brings the answer back.
 */
#include "dialogs/authentication_prompt.h"

#include "dialogs/authentication_dlg.h"
#include "document/frame.h"

bool CAuthenticationPrompt::PromptCredentials(CCredentialsRequest& request) {
    CAuthenticationDlg dlg(m_pParent);
    dlg.m_strCaption = request.m_strCaption;
    dlg.m_strRealm = request.m_strRealm;
    dlg.m_strCredentials = request.m_strCredentials;
    dlg.m_bAllowEmpty = request.m_bAllowEmpty;
    dlg.m_strUser = request.m_strUser;
    dlg.m_strPassword = request.m_strPassword;
    if (dlg.DoModal() != kIdOk)
        return false;
    // Reached only after OK, so a cancelled dialog leaves the request as it was. Where empty input
    // is allowed, all three texts may come back empty.
    request.m_strCredentials = dlg.m_strCredentials;
    request.m_strUser = dlg.m_strUser;
    request.m_strPassword = dlg.m_strPassword;
    return true;
}
