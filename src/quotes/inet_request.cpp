// Requests, redirects and result codes of the secure path.
#include "quotes/inet_request.h"

#include <algorithm>

#include "document/base64.h"
#include "document/settings.h"
#include "quotes/quote_request.h"

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Just `text` is lowered, so `prefix` has to be given in lower case; one with a capital letter
// matches nothing.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

std::string StripLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// The host without a port, in lower case, and the port (the scheme's default when
// none is written).
std::pair<std::string, std::string> Origin(const CInetUrl& url) {
    std::string host = Lower(url.host);
    std::string port = url.https ? "443" : "80";
    const size_t colon = host.rfind(':');
    // A "]" behind the last colon means the colon belongs to an IPv6 literal and names no port:
    // "[::1]" keeps the scheme's default, "[::1]:8443" splits into "[::1]" and "8443".
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        port = host.substr(colon + 1);
        host.resize(colon);
    }
    return {host, port};
}

// Collects the final answer's header block and passes everything on.
class CHeaderCatcher : public IInetEvents {
public:
    CHeaderCatcher(IInetEvents& inner, std::string& headers) : m_inner(inner), m_headers(headers) {}
    void OnStatus(int status, int64_t count) override { m_inner.OnStatus(status, count); }
    void OnHeaders(const std::string& block) override {
        // Assigned, not appended, so a later block replaces an earlier one. The string belongs to
        // the caller and must outlive this object.
        m_headers = block;
        m_inner.OnHeaders(block);
    }
    bool IsCancelled() const override { return m_inner.IsCancelled(); }

private:
    IInetEvents& m_inner;
    std::string& m_headers;
};

// A body store of its own for each request, refusing bytes past its cap.
class CBodyBuffer : public IInetBodySink {
public:
    CBodyBuffer(std::string& body, size_t cap) : m_body(body), m_cap(cap) {}
    bool Write(const char* data, size_t size) override {
        // Testing `size` against the cap first keeps the subtraction from wrapping. With a cap of
        // 10 and 8 bytes stored, 2 more fit (8 > 8 is false) and 3 are refused (8 > 7); a refused
        // portion is not stored in part.
        if (size > m_cap || m_body.size() > m_cap - size)
            return false;
        m_body.append(data, size);
        return true;
    }

private:
    std::string& m_body;
    size_t m_cap;
};

// Other 3xx codes, such as 304, are not followed and end as kInetFailed in RunInetRequest.
bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// `names` are lower-case prefixes with their colon, which keeps "cookie:" from matching a longer
// header name.
void DropHeaders(std::vector<std::string>& headers, std::initializer_list<std::string_view> names) {
    std::erase_if(headers, [&](const std::string& line) {
        for (std::string_view name : names) {
            if (StartsWithNoCase(line, name))
                return true;
        }
        return false;
    });
}

}  // namespace

int InetStatusToState(int status) {
    switch (status) {
        case kInetResolving:
            return 9;
        case kInetConnecting:
            return 0;
        case kInetConnected:
            return 1;
        case kInetSending:
            return 3;
        case kInetSent:
            return 8;
        case kInetReceived:
            return 5;
        default:
            // 0 is already the state for connecting, so a status without a state needs a negative
            // value.
            return -1;
    }
}

bool SplitCredentials(std::string_view base64, std::string& user, std::string& password) {
    std::string decoded;
    if (Base64Decode(decoded, base64) < 0 || decoded.size() > 1007)
        return false;
    const size_t colon = decoded.find(':');
    if (colon == std::string::npos)
        return false;
    // The outputs are written after the last check, so callers may ignore the result and still
    // hold what they had. Splitting at the first colon lets a password contain colons: "a:b:c"
    // gives "a" and "b:c".
    user = decoded.substr(0, colon);
    password = decoded.substr(colon + 1);
    return true;
}

bool ParseInetUrl(std::string_view url, CInetUrl& out) {
    size_t start = 0;
    if (StartsWithNoCase(url, "https://")) {
        out.https = true;
        start = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        out.https = false;
        start = 7;
    } else {
        return false;
    }
    const size_t end = url.find_first_of("/?#", start);
    out.host =
        std::string(url.substr(start, end == std::string_view::npos ? url.npos : end - start));
    out.rest = end == std::string_view::npos ? std::string() : std::string(url.substr(end));
    // A blank, line end or "@" in the host part fails the URL, so user information before the host
    // is not accepted. `out` has been filled by then and means nothing after false.
    return !out.host.empty() && out.host.find_first_of(" \t\r\n@") == std::string::npos;
}

std::string ResolveLocation(const std::string& base, const std::string& location) {
    CInetUrl b;
    if (location.empty() || !ParseInetUrl(base, b))
        return {};
    if (location.find("://") != std::string::npos) {
        CInetUrl to;
        return ParseInetUrl(location, to) ? location : std::string();
    }
    const std::string scheme = b.https ? "https:" : "http:";
    // This test has to come before the one for a single "/", which would also match and put the
    // new host into the path of the old one.
    if (location.rfind("//", 0) == 0)
        return scheme + location;
    if (location[0] == '/')
        return scheme + "//" + b.host + location;
    std::string dir = b.rest.substr(0, b.rest.find_first_of("?#"));
    dir = dir.substr(0, dir.rfind('/') == std::string::npos ? 0 : dir.rfind('/') + 1);
    if (dir.empty())
        dir = "/";
    return scheme + "//" + b.host + dir + location;
}

bool MayFollowRedirect(const std::string& from, const std::string& to) {
    CInetUrl a, b;
    if (!ParseInetUrl(from, a) || !ParseInetUrl(to, b))
        return false;
    return !(a.https && !b.https);
}

CInetResult RunInetRequest(IInetTransport& transport, const CInetRequestSpec& spec,
                           IInetEvents& events) {
    // The defaults already say kInetFailed and status -1, so a URL that does not parse returns
    // without the transport or `events` being called.
    CInetResult r;
    CInetUrl url;
    if (!ParseInetUrl(spec.url, url))
        return r;
    CInetExchange x;
    x.url = spec.url;
    // The method follows from the body alone: an empty body makes the request a GET.
    x.post = !spec.body.empty();
    x.body = spec.body;
    x.headers = spec.headers;
    if (!spec.user.empty() && !spec.password.empty()) {
        x.user = spec.user;
        x.password = spec.password;
    }
    x.agent = spec.agent;
    if (spec.UsesProxy()) {
        x.proxyHost = spec.proxyHost;
        x.proxyPort = spec.proxyPort;
        x.proxyUser = spec.proxyUser;
        x.proxyPassword = spec.proxyPassword;
    }
    // Every redirect target is compared with this first origin, not with the hop before it. What
    // has been dropped from `x` is not put back when a later hop returns here.
    const auto origin = Origin(url);
    for (int hop = 0;; ++hop) {
        // The sink appends to `r.body` and counts what is there against the cap, so clearing keeps
        // a redirect's page out of the final body and gives each exchange the full cap.
        r.body.clear();
        r.headers.clear();
        CBodyBuffer sink(r.body, spec.maxBody);
        CHeaderCatcher catcher(events, r.headers);
        const CInetOutcome o = transport.Perform(x, catcher, sink);
        r.httpStatus = o.httpStatus;
        // Cancelling is tested before the other outcomes, so a closed request is not reported as a
        // broken transfer; asking `events` again also catches a close that came after the exchange
        // was done.
        if (o.kind == CInetOutcome::kCancelled || events.IsCancelled()) {
            r.result = kInetCancelled;
            return r;
        }
        // Tested before the outcome kind, so a proxy asking for credentials gives kInetProxyAuth
        // even when the transport reports the failed tunnel as a connect failure.
        if (o.connectStatus == 407) {
            r.httpStatus = 407;
            r.result = kInetProxyAuth;
            return r;
        }
        switch (o.kind) {
            case CInetOutcome::kSetupFailed:
                r.result = kInetFailed;
                return r;
            case CInetOutcome::kConnectFailed:
                r.result = kInetConnectFailed;
                return r;
            case CInetOutcome::kStoreFailed:
                r.result = kInetStoreFailed;
                return r;
            case CInetOutcome::kTransferFailed:
                r.result = kInetReceiveFailed;
                return r;
            default:
                break;
        }
        // 0 means that no tunnel was requested; a tunnel answer outside 200 to 299 counts as no
        // connection, even if the exchange itself came to an end.
        if (o.connectStatus != 0 && (o.connectStatus < 200 || o.connectStatus > 299)) {
            r.result = kInetConnectFailed;
            return r;
        }
        // A redirect status without a Location is treated as a final answer and ends as
        // kInetFailed below, with its status kept.
        if (IsRedirect(o.httpStatus) && !o.location.empty()) {
            const std::string next = ResolveLocation(x.url, o.location);
            // `hop` counts the redirects already followed: at 9 the tenth is still allowed (10 >
            // 10 is false), at 10 the next one is refused. One request thus makes at most eleven
            // exchanges.
            if (next.empty() || hop + 1 > kMaxInetRedirects || !MayFollowRedirect(x.url, next)) {
                // Nothing of a refused redirect is handed on.
                r.httpStatus = -1;
                r.body.clear();
                r.headers.clear();
                r.result = kInetFailed;
                return r;
            }
            CInetUrl to;
            // The result needs no check, because MayFollowRedirect has just parsed the same text.
            ParseInetUrl(next, to);
            if (Origin(to) != origin || to.https != url.https) {
                // Credentials and cookies stay with the host they were given for.
                x.user.clear();
                x.password.clear();
                // A kept Host line would name the old server to the new one. The proxy credentials
                // stay, as the proxy is the same for each hop.
                DropHeaders(x.headers, {"authorization:", "cookie:", "host:"});
            }
            // 303 turns the request into a GET, 301 and 302 do so for a POST, while 307 and 308
            // repeat method and body unchanged.
            if (o.httpStatus == 303 || ((o.httpStatus == 301 || o.httpStatus == 302) && x.post)) {
                x.post = false;
                x.body.clear();
            }
            x.url = next;
            continue;
        }
        switch (o.httpStatus) {
            case 200:
                // With 500 bytes announced and 300 stored the result is kInetReceiveFailed;
                // without an announced length (-1) there is nothing to compare and the body counts
                // as whole.
                r.result = o.contentLength >= 0 && o.bodyBytes < o.contentLength
                               ? kInetReceiveFailed
                               : kInetOk;
                break;
            case 401:
            case 403:
                r.result = kInetRefused;
                break;
            // Reached when the proxy's 407 arrives as the status of the answer itself instead of
            // as the answer to a tunnel request.
            case 407:
                r.result = kInetProxyAuth;
                break;
            default:
                r.result = kInetFailed;
                break;
        }
        return r;
    }
}

CInetRequestSpec BuildQuoteInetSpec(const CQuoteRequest& request, const CSettings& settings) {
    CInetRequestSpec spec;
    // The empty URL of this spec makes RunInetRequest end with kInetFailed.
    if (request.m_pServer == nullptr)
        return spec;
    const CServerInfo& s = *request.m_pServer;
    spec.url = (s.m_nSec ? "https://" : "http://") + request.m_strHost + request.m_strPath;
    if (request.m_bPost) {
        spec.body = request.m_strQuery;
    } else {
        spec.url += "?" + request.m_strQuery;
    }
    spec.agent = request.m_strUserAgent;
    // The agent field takes the bare name, so a header prefix of 12 characters is cut off.
    if (StartsWithNoCase(spec.agent, "user-agent: "))
        spec.agent.erase(0, 12);
    if (!s.m_strHR.empty())
        spec.headers.push_back("Referer: " + s.m_strHR);
    if (s.m_nHKA)
        spec.headers.push_back("Connection: Keep-Alive");
    if (s.m_nHH)
        spec.headers.push_back("Host: " + s.m_strUrl);
    if (!s.m_strCook.empty())
        spec.headers.push_back("Cookie: " + s.m_strCook);
    if (settings.m_nProxyEnabled && !settings.m_strProxyHost.empty() &&
        settings.m_nProxyPort != 0) {
        spec.proxyHost = settings.m_strProxyHost;
        spec.proxyPort = settings.m_nProxyPort;
        // Decoded inside the proxy branch, so credentials are not set without a proxy. Text that
        // does not decode leaves user and password empty.
        if (!settings.m_strProxyCredentials.empty())
            SplitCredentials(settings.m_strProxyCredentials, spec.proxyUser, spec.proxyPassword);
    }
    if (!s.m_strCredentials.empty())
        SplitCredentials(s.m_strCredentials, spec.user, spec.password);
    return spec;
}

CInetRequestSpec BuildHttpInetSpec(bool post, const std::string& host, int port,
                                   const std::string& path, const std::string& query,
                                   const std::vector<std::string>& headerLines,
                                   const std::string& body, const std::string& proxyHost,
                                   uint32_t proxyPort, const std::string& agent) {
    CInetRequestSpec spec;
    spec.maxBody = kMaxDownloadBytes;
    spec.url = "https://" + host;
    // Port 80 is the one-shot client's default, never meant for https.
    if (port != 80 && port != 443 && port > 0)
        spec.url += ":" + std::to_string(port);
    // No separator is added, so `path` must begin with "/"; otherwise it would run into the host
    // or port.
    spec.url += path;
    // A POST leaves `query` unused and a GET leaves `body` unused.
    if (post) {
        spec.body = body;
    } else {
        spec.url += "?" + query;
    }
    spec.agent = agent;
    const bool proxy = !proxyHost.empty() && proxyPort != 0;
    if (proxy) {
        spec.proxyHost = proxyHost;
        spec.proxyPort = static_cast<int>(proxyPort);
    }
    for (const std::string& raw : headerLines) {
        const std::string line = StripLineEnd(raw);
        if (line.empty())
            continue;
        // The offsets 21 and 27 are the lengths of the two prefixes. Other schemes do not match
        // and go out as plain header lines, which RunInetRequest drops when the origin changes.
        if (StartsWithNoCase(line, "authorization: basic ")) {
            SplitCredentials(line.substr(21), spec.user, spec.password);
        } else if (StartsWithNoCase(line, "proxy-authorization: basic ")) {
            // Without a proxy the line is swallowed here; passing it on as a header would show the
            // proxy's credentials to the server.
            if (proxy)
                SplitCredentials(line.substr(27), spec.proxyUser, spec.proxyPassword);
        } else {
            spec.headers.push_back(line);
        }
    }
    return spec;
}
