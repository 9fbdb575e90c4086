// A credentials prompt answered by the test: each call is recorded and answered by
// the test's function (cancel when none is set).
#pragma once

#include <functional>
#include <vector>

#include "document/credentials_prompt.h"

class CScriptedPrompt : public ICredentialsPrompt {
public:
    bool PromptCredentials(CCredentialsRequest& request) override {
        m_requests.push_back(request);
        return m_answer && m_answer(request);
    }
    // Answers OK with these credentials.
    void AnswerWith(const std::string& credentials) {
        m_answer = [credentials](CCredentialsRequest& r) {
            r.m_strCredentials = credentials;
            return true;
        };
    }

    std::function<bool(CCredentialsRequest&)> m_answer;
    std::vector<CCredentialsRequest> m_requests;
};
