// A credentials prompt for model tests: answers from a script (user name and password,
// or cancel) and records every request.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/base64.h"
#include "document/credentials_prompt.h"

class CFakeCredentialsPrompt : public ICredentialsPrompt {
public:
    // nullopt = Cancel.
    void Answer(std::optional<std::pair<std::string, std::string>> answer) {
        m_answers.push_back(std::move(answer));
    }
    bool PromptCredentials(CCredentialsRequest& request) override {
        m_requests.push_back(request);
        if (m_answers.empty())
            return false;
        auto answer = m_answers.front();
        m_answers.pop_front();
        if (!answer)
            return false;
        request.m_strUser = answer->first;
        request.m_strPassword = answer->second;
        request.m_strCredentials = Base64Encode(answer->first + ":" + answer->second);
        return true;
    }

    std::deque<std::optional<std::pair<std::string, std::string>>> m_answers;
    std::vector<CCredentialsRequest> m_requests;
};
