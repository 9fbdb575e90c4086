#include "dialogs/one_shot_request.h"

#include "document/credentials_prompt.h"
#include "document/frame.h"
#include "document/string_table.h"
#include "quotes/http_answer.h"
#include "quotes/net/http_client.h"

std::string RequestStateText(int state, const std::string& host, uint64_t received) {
    switch (state) {
        case CHttpClient::kStateStarted:
            return FormatStringId(IDS_CONNECTING, {host});
        case CHttpClient::kStateConnected:
            return LoadStringId(IDS_CONNECTED);
        case CHttpClient::kStateConnectFailed:
            return FormatStringId(IDS_CONNECT_FAILED, {host});
        case CHttpClient::kStateSending:
            return LoadStringId(IDS_SENDING);
        case CHttpClient::kStateSendFailed:
            return FormatStringId(IDS_SEND_FAILED, {host});
        case CHttpClient::kStateSent:
            return LoadStringId(IDS_REQUEST_SENT);
        case CHttpClient::kStateReceived:
            return FormatStringId(IDS_RECEIVED,
                                  {FormatReceivedAmount(static_cast<int64_t>(received))});
        case CHttpClient::kStateReceiveFailed:
            return LoadStringId(IDS_RECEIVE_FAILED);
        case CHttpClient::kStateComplete:
            return LoadStringId(IDS_IDLE);
        default:
            return {};
    }
}

bool AskRequestCredentials(IFrame& frame, const std::string& realm, std::string& credentials) {
    ICredentialsPrompt* prompt = frame.GetCredentialsPrompt();
    if (prompt == nullptr)
        return false;
    CCredentialsRequest request;
    request.m_strCaption = "Authentication Required";
    request.m_strRealm = realm;
    request.m_strCredentials = credentials;
    const bool stopped = frame.AreUpdatesStopped();
    frame.SetUpdatesStopped(true);
    const bool ok = prompt->PromptCredentials(request);
    frame.SetUpdatesStopped(stopped);
    if (ok)
        credentials = request.m_strCredentials;
    return ok;
}
