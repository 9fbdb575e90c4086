// How the model asks the user for a user name and password: opening a protected
// document, a web server's or proxy's 401 and 407 answers, a dial-up connection and the
// "Set Password" command. The ui layer shows the "Authentication Required" dialog;
// tests answer from a script.
#pragma once

#include <string>

struct CCredentialsRequest {
    // Inputs. An empty caption keeps the dialog's own title.
    std::string m_strCaption;
    std::string m_strRealm;  // what the credentials are for, shown in the prompt
    // Base64 of user name, colon and password: filled into the fields when it holds a
    // colon, and the answer after OK.
    std::string m_strCredentials;
    // Lets the user clear the credentials by leaving both fields empty.
    bool m_bAllowEmpty = false;
    // The fields themselves: set by the caller before, entered by the user after OK.
    std::string m_strUser;
    std::string m_strPassword;
};

class ICredentialsPrompt {
public:
    virtual ~ICredentialsPrompt() = default;
    // Shows the prompt; true when the user confirmed (OK), false for Cancel or when no
    // prompt can be shown. On false the request's credentials are unchanged.
    virtual bool PromptCredentials(CCredentialsRequest& request) = 0;
};
