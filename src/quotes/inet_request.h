// The secure (internet-library) path without its threads and its library: what one
// request is (URL, header lines, body, credentials, proxy), the transport interface a
// worker drives, the redirect rules, the result codes a finished request ends with,
// and how library statuses become client progress states. The worker threads and the
// libcurl transport live in src/quotes/net/; everything here runs in tests with a
// scripted transport.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/http_answer.h"

class CQuoteRequest;
class CSettings;

// Statuses a transport reports while a request runs.
enum InetStatus : int {
    kInetResolving = 10,
    kInetConnecting = 20,
    kInetConnected = 21,
    kInetSending = 30,
    kInetSent = 31,
    kInetReceived = 41,  // count: bytes of this portion of the body
};

// Result codes of a finished request.
enum InetResult : int {
    kInetOk = 100,             // the body was read whole
    kInetFailed = 101,         // no usable answer
    kInetStoreFailed = 102,    // the body could not be stored
    kInetConnectFailed = 103,  // no connection (or the proxy refused the tunnel)
    kInetReceiveFailed = 104,  // the transfer broke off or came short of its length
    kInetRefused = 105,        // the server refused the credentials (401, 403)
    kInetProxyAuth = 106,      // the proxy asks for credentials (407)
    kInetCancelled = 107,      // closed by the client; nobody is told
};

// The client progress state of a library status (9, 0, 1, 3, 8, 5); -1 for a status
// that is not reported.
int InetStatusToState(int status);

// Decodes Base64 credentials and splits them at the first ":". False (outputs left as
// they were) when the text is not Base64, holds no ":" or decodes to more than 1007
// characters.
bool SplitCredentials(std::string_view base64, std::string& user, std::string& password);

// One request of the secure path.
struct CInetRequestSpec {
    std::string url;                   // "http://" or "https://", host[:port], path, "?query"
    std::vector<std::string> headers;  // extra header lines, without line ends
    std::string body;                  // POST body; empty: GET
    std::string user, password;        // server credentials; used when both are set
    std::string agent;                 // user-agent name
    std::string proxyHost;             // used when set and the port is not 0
    int proxyPort = 0;
    std::string proxyUser, proxyPassword;  // only ever for the proxy in use
    size_t maxBody = kMaxAnswerBytes;      // a longer body cannot be stored (102)

    bool UsesProxy() const { return !proxyHost.empty() && proxyPort != 0; }
};

// Connection settings of the transport that are not part of a request.
struct CInetTransportOptions {
    // A CA certificate file trusted instead of the system's store (tests only; empty:
    // the system's store). Verification of peer and host is always on.
    std::string caFile;
    int connectTimeoutSeconds = 30;
    // A transfer slower than 1 byte per second for this long is given up.
    int lowSpeedSeconds = 60;
};

// What a request tells its worker while it runs and asks whether it was closed.
class IInetEvents {
public:
    virtual ~IInetEvents() = default;
    virtual void OnStatus(int status, int64_t count) = 0;
    // The status line and header lines of the final answer, each ended by CR LF, once
    // before its body.
    virtual void OnHeaders(const std::string& headerBlock) { (void)headerBlock; }
    virtual bool IsCancelled() const = 0;
};

// The body store of one exchange: false when the bytes cannot be kept.
class IInetBodySink {
public:
    virtual ~IInetBodySink() = default;
    virtual bool Write(const char* data, size_t size) = 0;
};

// One HTTP exchange, redirects not followed.
struct CInetExchange {
    std::string url;
    bool post = false;
    std::vector<std::string> headers;
    std::string body;
    std::string user, password;
    std::string agent;
    std::string proxyHost;
    int proxyPort = 0;
    std::string proxyUser, proxyPassword;
};

struct CInetOutcome {
    enum Kind {
        kDone,            // an answer arrived whole (any status)
        kSetupFailed,     // the library could not start the request
        kConnectFailed,   // no connection, TLS refused (certificate, host name), proxy
        kTransferFailed,  // the answer broke off (also shorter than its length)
        kStoreFailed,     // the body sink refused bytes
        kCancelled,
    };
    Kind kind = kSetupFailed;
    int httpStatus = -1;         // the server's status; -1 without one
    int connectStatus = 0;       // the proxy's answer to a tunnel request; 0 without one
    int64_t contentLength = -1;  // announced length; -1 when none
    int64_t bodyBytes = 0;       // bytes given to the sink
    std::string location;        // Location header of a redirect, as sent
};

// Blocking transport: one exchange on the calling (worker) thread. Implementations
// must be callable from several threads at once.
class IInetTransport {
public:
    virtual ~IInetTransport() = default;
    virtual CInetOutcome Perform(const CInetExchange& exchange, IInetEvents& events,
                                 IInetBodySink& sink) = 0;
};

// Scheme, host (with any ":port") and the rest of a URL; false for schemes other than
// http and https (any case) or an empty host.
struct CInetUrl {
    bool https = false;
    std::string host;  // as written, with ":port" when given
    std::string rest;  // from the "/" or "?" on; may be empty
};
bool ParseInetUrl(std::string_view url, CInetUrl& out);

// The absolute address a Location header leads to from `base` ("" when it cannot be
// resolved).
std::string ResolveLocation(const std::string& base, const std::string& location);

// Largest body a one-shot (download) request keeps on the secure path; quote pages
// keep to kMaxAnswerBytes.
inline constexpr size_t kMaxDownloadBytes = 1024u * 1024u * 1024u;

// Redirects followed in a row at most.
inline constexpr int kMaxInetRedirects = 10;
// Whether a redirect from `from` to `to` (absolute) may be followed: http and https
// only, never from https back to http.
bool MayFollowRedirect(const std::string& from, const std::string& to);

// What a finished request hands back to its client.
struct CInetResult {
    int result = kInetFailed;
    int httpStatus = -1;
    std::string headers;  // header block of the final answer (status line first)
    std::string body;
};

// The worker's whole request: the exchange, redirects within the rules (credentials,
// cookies and the Host line are dropped when the host changes), and the result code.
CInetResult RunInetRequest(IInetTransport& transport, const CInetRequestSpec& spec,
                           IInetEvents& events);

// The request of a secure quote service: URL from the built request (GET with "?" and
// the query even when empty; POST with the query as body), the service's optional
// header lines, its credentials, the proxy of the settings and its credentials.
// `request` must have been built (CQuoteRequest::Build).
CInetRequestSpec BuildQuoteInetSpec(const CQuoteRequest& request, const CSettings& settings);

// The https request of a one-shot client: an "Authorization: Basic" line becomes the
// credentials and a "Proxy-Authorization: Basic" line the proxy credentials (used only
// with a proxy); other lines are sent as they are. Bodies up to kMaxDownloadBytes.
CInetRequestSpec BuildHttpInetSpec(bool post, const std::string& host, int port,
                                   const std::string& path, const std::string& query,
                                   const std::vector<std::string>& headerLines,
                                   const std::string& body, const std::string& proxyHost,
                                   uint32_t proxyPort, const std::string& agent);
