// What an answer leads to, by its HTTP status: the quotes are read, a refresh, a
// redirect or a cookie repeats the request, a challenge asks for credentials, or an
// error is shown. Then the request ends, what had to be cancelled is queued again
// and the next request starts.
//
// Repeats happen only when they change something (another scheme or host, another
// cookie) and at most kMaxRepeats times in a row for one service; redirects follow
// only http and https. Credentials typed for a host stay with that host: a redirect
// to another host withholds them (its challenge asks again, for this run only) and
// keeps them for the settings and for a redirect back. Proxy credentials are
// asked for and used only while a proxy is in use. One credentials prompt is open
// at a time.
#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "document/credentials_prompt.h"
#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "quotes/http_answer.h"
#include "quotes/keyword_rules.h"
#include "quotes/request_scheduler.h"
#include "quotes/server_info.h"

namespace {

constexpr const char* kTextInvalidResponse = "Server returned invalid response";

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void Trace(const std::string& text) {
    TraceToWindow(text);
}

}  // namespace

struct CRequestScheduler::Answer {
    IQuoteClient& client;
    CQuoteRequest& request;
    CServerInfo& server;
    const CPageLines& lines;
    StockList collected;
    bool retry = false;
    bool repeated = false;
};

void CRequestScheduler::PromptBusy(const std::string& what) {
    // A modal prompt keeps the message loop running; a challenge that arrives
    // meanwhile ends its request instead of stacking a second prompt.
    Frame().SetStatusText("Authentication for " + what + " skipped: another prompt is open");
}

bool CRequestScheduler::Header(const Answer& a, const char* name, std::string& value) const {
    return FindHeaderInLines(a.lines.GetLines(), name, value);
}

bool CRequestScheduler::ProxyInUse() const {
    const CSettings& s = Frame().GetSettings();
    return s.m_nProxyEnabled && !s.m_strProxyHost.empty() && s.m_nProxyPort != 0;
}

bool CRequestScheduler::MayRepeat(const CServerInfo& server) const {
    auto it = m_repeats.find(server.m_nId);
    return it == m_repeats.end() || it->second < kMaxRepeats;
}

void CRequestScheduler::Repeat(Answer& a, const CServerInfo* cancelServer) {
    a.request.m_bHeld = true;
    GetPendingSymbols(a.collected);
    CancelRequests(cancelServer);
    a.retry = true;
}

bool CRequestScheduler::FollowUrl(Answer& a, const std::string& url) {
    std::string scheme, host, path, query;
    SplitUrl(url, scheme, host, path, query);
    scheme = Lower(scheme);
    if (scheme != "http" && scheme != "https")
        return false;
    CServerInfo& s = a.server;
    bool changed = false;
    if (scheme == "https" && !s.m_nSec) {
        s.m_nSec = 1;
        changed = true;
    }
    if (!host.empty() && host != s.m_strUrl) {
        // Credentials stay with their host: withheld from the new one, kept for the
        // settings and for a way back.
        s.MoveToHost(host);
        changed = true;
    }
    return changed;
}

void CRequestScheduler::HandleOk(Answer& a) {
    CServerInfo& s = a.server;
    if (s.m_nMR && !s.m_nSec && MayRepeat(s)) {
        std::string url;
        if (GetStringByKeyword(a.lines, 0, "URL=", 0, url, false, ":/?") && FollowUrl(a, url)) {
            Repeat(a, &s);
            a.repeated = true;
        }
    }
    std::string cookie;
    if (!a.repeated && Header(a, "Set-Cookie", cookie)) {
        cookie = Trim(cookie.substr(0, cookie.find(';')));
        const bool changed = cookie != s.m_strCook;
        s.m_strCook = cookie;
        if (s.m_nCookRR && changed && MayRepeat(s)) {
            Repeat(a, &s);
            a.repeated = true;
        }
    }
    if (!a.repeated)
        m_doc.ParseResponse(a.request, a.lines);
    s.m_nCredentialsRetry = 1;
}

void CRequestScheduler::HandleRedirect(Answer& a) {
    std::string location;
    if (!Header(a, "Location", location))
        return;
    if (MayRepeat(a.server) && FollowUrl(a, location)) {
        Repeat(a, nullptr);
        a.repeated = true;
        return;
    }
    Frame().SetStatusText("Server error: redirect to " + location + " not followed");
}

void CRequestScheduler::HandleUnauthorized(Answer& a) {
    std::string challenge;
    if (!Header(a, "WWW-Authenticate", challenge))
        return;
    if (m_bPromptOpen) {
        PromptBusy(a.server.m_strName);
        return;
    }
    CServerInfo& s = a.server;
    Repeat(a, nullptr);
    std::string server;
    if (Header(a, "Server", server) && Lower(server) == "interlock" && ProxyInUse()) {
        a.retry = GetUserAuth(challenge, Frame().GetSettings().m_strProxyCredentials,
                              "InterLock Firewall");
    } else if (!s.m_strCredentials.empty() && s.m_nCredentialsRetry) {
        a.retry = true;
        s.m_nCredentialsRetry = 0;
        Frame().SetStatusText("Skipping authorization for " + s.m_strName + ", retry request");
        Trace("Authorization request skipped\n");
    } else {
        a.retry = GetUserAuth(challenge, s.m_strCredentials, s.m_strName);
        s.m_nCredentialsRetry = a.retry ? 1 : 0;
    }
}

void CRequestScheduler::HandleProxyAuth(Answer& a) {
    std::string challenge;
    if (!Header(a, "Proxy-Authenticate", challenge))
        return;
    if (!ProxyInUse()) {
        // Only a proxy the user set up may ask for the proxy credentials.
        Frame().SetStatusText("Server error: proxy authentication asked by " + a.server.m_strUrl);
        return;
    }
    if (m_bPromptOpen) {
        PromptBusy("Proxy server");
        return;
    }
    Repeat(a, nullptr);
    a.retry = GetUserAuth(challenge, Frame().GetSettings().m_strProxyCredentials, "Proxy server");
}

void CRequestScheduler::OnRequestComplete(IQuoteClient& client, const CPageLines& lines) {
    CQuoteRequest& request = client.GetRequest();
    if (IndexOfActiveRequest(&client) < 0 || request.m_bHeld || !request.m_pServer) {
        FinishRequest(&client);
        return;
    }
    const uint64_t generation = m_nGeneration;
    Answer a{client, request, *request.m_pServer, lines, {}, false, false};

    int code = 0;
    if (!GetQuoteStatusCode(lines.GetLines(), code)) {
        Frame().SetStatusText(kTextInvalidResponse);
    } else {
        Trace("Processing: HTTP status code = " + std::to_string(code) + "\n");
        switch (code) {
            case 200:
                HandleOk(a);
                break;
            case 301:
                HandleRedirect(a);
                break;
            case 401:
                HandleUnauthorized(a);
                break;
            case 404:
                Frame().SetStatusText("Server error: " + request.m_strPath + " not found");
                break;
            case 407:
                HandleProxyAuth(a);
                break;
            case 500:
                Frame().SetStatusText(a.server.m_strUrl + ": " + std::to_string(code));
                break;
            default:
                break;
        }
    }
    if (a.repeated) {
        ++m_repeats[a.server.m_nId];
    } else {
        m_repeats.erase(a.server.m_nId);
    }
    request.m_bHeld = false;

    FinishRequest(&client);
    // Securities collected before a prompt are gone when the document was emptied
    // while it was open, and one that was deleted meanwhile is gone on its own.
    if (a.retry && generation == m_nGeneration) {
        const StockList& all = *m_doc.GetCategorySymbols(kCategoryAll);
        const std::unordered_set<const CStockInfo*> present(all.begin(), all.end());
        std::erase_if(a.collected, [&](const CStockInfo* s) { return !present.count(s); });
        QueueSymbols(a.collected);
    }
    if (!StartNextRequest() && m_doc.GetUpdateQueue().empty() && m_active.empty() &&
        Frame().GetSettings().m_nAutoResort) {
        m_doc.UpdateAllViews(nullptr, kHintResort);
    }
}

bool CRequestScheduler::GetUserAuth(const std::string& challenge, std::string& target,
                                    const std::string& label) {
    const std::string lower = Lower(challenge);
    if (lower.find("basic") == std::string::npos) {
        Frame().SetStatusText("Unknown authentication type '" + lower + "'");
        Trace("GetUserAuth(No Basic auth in '" + lower + "')\n");
        return false;
    }
    Trace("GetUserAuth(Found Basic string)\n");
    const size_t p = lower.find("ealm=");
    if (p == std::string::npos)
        return false;
    std::string realm;
    size_t pos = p + 5;
    CLedgerwickDoc::ExtractToken(lower, pos, realm);
    if (m_bPromptOpen) {
        PromptBusy(realm);
        return false;
    }
    Frame().SetStatusText("Authentication required for " + realm);
    Trace("GetUserAuth(Requesting auth from user for " + label + ")\n");
    if (!m_pPrompt)
        return false;

    // Updates stop while the prompt is open and stay stopped unless it is answered.
    IFrame& frame = Frame();
    const bool wasStopped = frame.AreUpdatesStopped();
    frame.SetUpdatesStopped(true);
    CancelRequests(nullptr);
    // What was waiting counts as tried: after a Cancel the service is not asked
    // again (and the prompt not shown again) before the securities are due.
    DropQueueAsAttempts();
    CCredentialsRequest request;
    request.m_strCaption = label;
    request.m_strRealm = realm;
    request.m_strCredentials = target;
    m_bPromptOpen = true;
    const bool ok = m_pPrompt->PromptCredentials(request);
    m_bPromptOpen = false;
    if (!ok || request.m_strCredentials.empty())
        return false;
    target = request.m_strCredentials;
    frame.SetUpdatesStopped(wasStopped);
    Trace("GetUserAuth(Stored auth for " + label + ")\n");
    return true;
}
