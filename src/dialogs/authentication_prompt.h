// The credentials prompt of the running program: the "Authentication Required" dialog
// over the main window.
#pragma once

#include "document/credentials_prompt.h"

class QWidget;

class CAuthenticationPrompt : public ICredentialsPrompt {
public:
    explicit CAuthenticationPrompt(QWidget* parent) : m_pParent(parent) {}
    bool PromptCredentials(CCredentialsRequest& request) override;

private:
    QWidget* m_pParent;
};
