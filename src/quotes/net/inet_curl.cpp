// libcurl, bound by name from the loaded library; only its types and constants come
// from its headers.
#include "quotes/net/inet_curl.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// Runs single HTTP exchanges on libcurl functions looked up at run time and held in one table that
// exists complete or not at all. Perform takes an idle or new easy handle, sets its options and
// blocks in easy_perform. The callbacks run inside that call, on the same thread, passing progress
// to the events and body bytes to the sink, and noting in a CTransfer what the outcome needs.
// Perform then sorts the result into a kind, and Release resets the handle for reuse. Exchanges on
// several threads meet only in Shared, whose handle list and libcurl share are locked.
struct CCurlApi {
    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    void (*easy_reset)(CURL*) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    CURLSH* (*share_init)() = nullptr;
    CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...) = nullptr;
    CURLSHcode (*share_cleanup)(CURLSH*) = nullptr;
};

namespace {

// T is deduced from the field, so the cast takes the field's declared type; that declaration must
// match libcurl's real signature.
template <class T>
bool Bind(void* lib, const char* name, T& slot) {
    slot = reinterpret_cast<T>(dlsym(lib, name));
    return slot != nullptr;
}

// The static's initializer runs once even when threads race here, and a failure is kept too: after
// one null, every later call returns null.
const CCurlApi* LoadApi() {
    static const CCurlApi* api = []() -> const CCurlApi* {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr)
            return nullptr;
        // Static, so the address returned stays valid after the lambda ends.
        static CCurlApi a;
        // Stops at the first missing name. The global set-up below runs only when all were found,
        // and a partly filled table is never handed out.
        const bool ok = Bind(lib, "curl_global_init", a.global_init) &&
                        Bind(lib, "curl_easy_init", a.easy_init) &&
                        Bind(lib, "curl_easy_setopt", a.easy_setopt) &&
                        Bind(lib, "curl_easy_perform", a.easy_perform) &&
                        Bind(lib, "curl_easy_getinfo", a.easy_getinfo) &&
                        Bind(lib, "curl_easy_cleanup", a.easy_cleanup) &&
                        Bind(lib, "curl_easy_reset", a.easy_reset) &&
                        Bind(lib, "curl_slist_append", a.slist_append) &&
                        Bind(lib, "curl_slist_free_all", a.slist_free_all) &&
                        Bind(lib, "curl_share_init", a.share_init) &&
                        Bind(lib, "curl_share_setopt", a.share_setopt) &&
                        Bind(lib, "curl_share_cleanup", a.share_cleanup);
        // The library stays loaded for the rest of the run: workers may still use it.
        if (!ok || a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return &a;
    }();
    return api;
}

// What the callbacks of one exchange share.
struct CTransfer {
    IInetEvents* events = nullptr;
    IInetBodySink* sink = nullptr;
    bool connected = false;  // the request is about to go out
    bool sent = false;
    // Tells a refusal by the sink from other causes of CURLE_WRITE_ERROR.
    bool storeFailed = false;
    std::string headers;
    // Stays -1 when no usable Content-Length arrives.
    int64_t contentLength = -1;
    int64_t bodyBytes = 0;
};

// Runs for a new socket before it connects, so an exchange on a reused connection reports no
// kInetConnecting.
int OnSocketOpt(void* p, curl_socket_t, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN)
        static_cast<CTransfer*>(p)->events->OnStatus(kInetConnecting, 0);
    return CURL_SOCKOPT_OK;
}

// Runs when the connection is ready, new or reused, and before the request goes out. Setting
// `connected` is what lets OnDebug accept the next outgoing header as the request.
int OnPrereq(void* p, char*, char*, int, int) {
    auto* t = static_cast<CTransfer*>(p);
    t->connected = true;
    t->events->OnStatus(kInetConnected, 0);
    t->events->OnStatus(kInetSending, 0);
    return CURL_PREREQFUNC_OK;
}

int OnDebug(CURL*, curl_infotype type, char*, size_t, void* p) {
    auto* t = static_cast<CTransfer*>(p);
    // A tunnel request to the proxy also goes out as header data: only the request
    // itself counts, after the connection was reported.
    if (type == CURLINFO_HEADER_OUT && t->connected && !t->sent) {
        t->sent = true;
        t->events->OnStatus(kInetSent, 0);
    }
    return 0;
}

// Gets one header line per call, not null-terminated, hence the explicit length. Returning
// anything but n would abort the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* p) {
    auto* t = static_cast<CTransfer*>(p);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0)
        t->headers.clear();  // a new answer (after an interim one)
    t->headers.append(line);
    // The blank line closes the block. After "HTTP/1.0 200 OK", "Content-Length: 1200" and the
    // blank line, contentLength is 1200 and the whole block is reported once.
    if (line == "\r\n" || line == "\n") {
        std::string value;
        int length = 0;
        if (FindHeaderInBuffer(t->headers, "Content-Length", value) &&
            ParseSaturatedInt(value, length) && length >= 0) {
            t->contentLength = length;
        }
        t->events->OnHeaders(t->headers);
    }
    return n;
}

size_t OnWrite(char* data, size_t size, size_t count, void* p) {
    auto* t = static_cast<CTransfer*>(p);
    const size_t n = size * count;
    // Returning less than was offered makes libcurl stop with CURLE_WRITE_ERROR.
    if (!t->sink->Write(data, n)) {
        t->storeFailed = true;
        return 0;
    }
    t->bodyBytes += static_cast<int64_t>(n);
    // Reports this chunk, not the sum: chunks of 1000 and 500 bytes report 1000 and 500, while
    // bodyBytes ends at 1500.
    t->events->OnStatus(kInetReceived, static_cast<int64_t>(n));
    return n;
}

// libcurl calls this also while no data moves, so a stalled exchange can be cancelled. Nonzero
// ends it with CURLE_ABORTED_BY_CALLBACK.
int OnProgress(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CTransfer*>(p)->events->IsCancelled() ? 1 : 0;
}

}  // namespace

// TLS sessions shared between the easy handles of one transport, locked per kind of
// data because handles run on several workers at once.
struct CCurlTransport::Shared {
    const CCurlApi& api;
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
    // Handles of finished exchanges, reset, for the next ones: a handle keeps its
    // loaded certificate store. Each serves one exchange at a time.
    std::mutex idleMutex;
    std::vector<CURL*> idle;

    explicit Shared(const CCurlApi& a) : api(a) {
        // A null share is tolerated: Perform then leaves CURLOPT_SHARE unset and handles work
        // without common sessions.
        share = api.share_init();
        if (share == nullptr)
            return;
        api.share_setopt(share, CURLSHOPT_LOCKFUNC, &Lock);
        api.share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Unlock);
        api.share_setopt(share, CURLSHOPT_USERDATA, this);
        api.share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        api.share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    // Handles go first: a reset leaves them attached to the share, and libcurl refuses to free a
    // share still in use. The mutexes outlive this body, so the lock callbacks still work during
    // it.
    ~Shared() {
        for (CURL* h : idle)
            api.easy_cleanup(h);
        if (share != nullptr)
            api.share_cleanup(share);
    }
    // Ignores the access kind, so readers exclude each other too. Unlock must compute the same
    // index.
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* p) {
        static_cast<Shared*>(p)->locks[static_cast<size_t>(data) % CURL_LOCK_DATA_LAST].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* p) {
        static_cast<Shared*>(p)->locks[static_cast<size_t>(data) % CURL_LOCK_DATA_LAST].unlock();
    }
};

bool IsInternetLibraryLoaded() {
    return LoadApi() != nullptr;
}

std::shared_ptr<CCurlTransport> CCurlTransport::Create(const CInetTransportOptions& options) {
    const CCurlApi* api = LoadApi();
    if (api == nullptr)
        return nullptr;
    return std::shared_ptr<CCurlTransport>(new CCurlTransport(*api, options));
}

CCurlTransport::CCurlTransport(const CCurlApi& api, const CInetTransportOptions& options)
    : m_api(api), m_options(options), m_pShared(std::make_unique<Shared>(api)) {}

// Defined here because unique_ptr needs the complete Shared to destroy it.
CCurlTransport::~CCurlTransport() = default;

CInetOutcome CCurlTransport::Perform(const CInetExchange& x, IInetEvents& events,
                                     IInetBodySink& sink) {
    CInetOutcome out;
    const CCurlApi& a = m_api;
    CURL* h = nullptr;
    {
        // Held only to take a handle, so exchanges do not wait for each other's transfers.
        std::lock_guard<std::mutex> lock(m_pShared->idleMutex);
        if (!m_pShared->idle.empty()) {
            h = m_pShared->idle.back();
            m_pShared->idle.pop_back();
        }
    }
    if (h == nullptr)
        h = a.easy_init();
    if (h == nullptr)
        return out;
    // Lives on this stack frame; the handle points to it until Release resets the options.
    CTransfer t;
    t.events = &events;
    t.sink = &sink;
    // libcurl keeps the pointer without copying the list, so it is freed only after the transfer.
    curl_slist* headers = nullptr;
    for (const std::string& line : x.headers)
        headers = a.slist_append(headers, line.c_str());

    // easy_setopt is variadic and reads a long here; an int or enum passed directly could have the
    // wrong size.
    auto setLong = [&](CURLoption o, long v) { return a.easy_setopt(h, o, v); };
    // libcurl copies these strings, so temporaries are fine.
    auto setText = [&](CURLoption o, const std::string& v) {
        return a.easy_setopt(h, o, v.c_str());
    };
    // `ok` gathers the URL and certificate settings; if one fails, nothing is sent.
    bool ok = setText(CURLOPT_URL, x.url) == CURLE_OK;
    // Only http and https, for the request and any redirect.
    a.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; its target is returned in out.location.
    setLong(CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which does not suit a process with several
    // threads.
    setLong(CURLOPT_NOSIGNAL, 1L);
    ok = ok && setLong(CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && setLong(CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!m_options.caFile.empty()) {
        ok = ok && setText(CURLOPT_CAINFO, m_options.caFile) == CURLE_OK;
        // Drops the default certificate directory, so only caFile decides which issuers count.
        a.easy_setopt(h, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    }
    setLong(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    setLong(CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_options.connectTimeoutSeconds));
    // Ends a stalled transfer rather than a long one: with lowSpeedSeconds at 30, under 1 byte per
    // second for 30 seconds times out, while a slow, steady download may continue.
    setLong(CURLOPT_LOW_SPEED_LIMIT, 1L);
    setLong(CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_options.lowSpeedSeconds));
    if (!x.agent.empty())
        setText(CURLOPT_USERAGENT, x.agent);
    if (headers != nullptr)
        a.easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    if (x.post) {
        // The explicit size allows zero bytes in the body. POSTFIELDS is not copied, so x.body
        // must stay unchanged until easy_perform returns.
        a.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x.body.size()));
        a.easy_setopt(h, CURLOPT_POSTFIELDS, x.body.c_str());
    }
    if (!x.user.empty() && !x.password.empty()) {
        setText(CURLOPT_USERNAME, x.user);
        setText(CURLOPT_PASSWORD, x.password);
        setLong(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
    if (!x.proxyHost.empty() && x.proxyPort != 0) {
        setText(CURLOPT_PROXY, "http://" + x.proxyHost + ":" + std::to_string(x.proxyPort));
        setLong(CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        // The proxy's credentials go to the proxy alone, never into a tunnel.
        if (!x.proxyUser.empty()) {
            setText(CURLOPT_PROXYUSERNAME, x.proxyUser);
            setText(CURLOPT_PROXYPASSWORD, x.proxyPassword);
        }
    } else {
        // No proxy at all, whatever the environment names.
        setText(CURLOPT_PROXY, "");
    }
    // Keeps the proxy's reply to a tunnel request out of OnHeader, which would otherwise report it
    // as an answer.
    setLong(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (m_pShared->share != nullptr)
        a.easy_setopt(h, CURLOPT_SHARE, m_pShared->share);
    a.easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &OnSocketOpt);
    a.easy_setopt(h, CURLOPT_SOCKOPTDATA, &t);
    if (a.easy_setopt(h, CURLOPT_PREREQFUNCTION, &OnPrereq) == CURLE_OK) {
        a.easy_setopt(h, CURLOPT_PREREQDATA, &t);
    } else {
        // kInetConnected and kInetSending are not reported in this case.
        t.connected = true;  // an older library: "sent" still comes with the request
    }
    // Without verbose mode libcurl never calls OnDebug, and kInetSent would be lost.
    setLong(CURLOPT_VERBOSE, 1L);
    a.easy_setopt(h, CURLOPT_DEBUGFUNCTION, &OnDebug);
    a.easy_setopt(h, CURLOPT_DEBUGDATA, &t);
    a.easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    a.easy_setopt(h, CURLOPT_HEADERDATA, &t);
    a.easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnWrite);
    a.easy_setopt(h, CURLOPT_WRITEDATA, &t);
    // Progress calls are off by default; without this a cancel would go unnoticed during the
    // transfer.
    setLong(CURLOPT_NOPROGRESS, 0L);
    a.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    a.easy_setopt(h, CURLOPT_XFERINFODATA, &t);

    if (!ok) {
        a.slist_free_all(headers);
        // A handle with failed settings is destroyed instead of joining the idle list.
        a.easy_cleanup(h);
        return out;
    }
    events.OnStatus(kInetResolving, 0);
    const CURLcode code = a.easy_perform(h);
    long status = 0, connectStatus = 0;
    a.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    a.easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    // The string belongs to the handle, so it is copied before Release.
    char* location = nullptr;
    if (a.easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr)
        out.location = location;
    out.httpStatus = status > 0 ? static_cast<int>(status) : -1;
    out.connectStatus = static_cast<int>(connectStatus);
    out.contentLength = t.contentLength;
    out.bodyBytes = t.bodyBytes;
    // Order matters: a finished exchange counts as done even if cancelled late, and a cancel
    // outranks any other error.
    if (code == CURLE_OK) {
        out.kind = CInetOutcome::kDone;
    } else if (code == CURLE_ABORTED_BY_CALLBACK || events.IsCancelled()) {
        out.kind = CInetOutcome::kCancelled;
    } else if (code == CURLE_WRITE_ERROR && t.storeFailed) {
        out.kind = CInetOutcome::kStoreFailed;
    } else if (status <= 0) {
        // No answer at all: name, connection, proxy or TLS (certificate, host name).
        out.kind = CInetOutcome::kConnectFailed;
    } else {
        // For example, status 200 with Content-Length 1000 and a connection lost after 400 bytes:
        // contentLength is 1000, bodyBytes 400.
        out.kind = CInetOutcome::kTransferFailed;
    }
    a.slist_free_all(headers);
    Release(h);
    return out;
}

void CCurlTransport::Release(void* handle) {
    CURL* h = static_cast<CURL*>(handle);
    // Clears credentials, callbacks and pointers into the finished exchange but keeps live
    // connections. It must precede the push, since another worker may take the handle at once.
    m_api.easy_reset(h);
    std::lock_guard<std::mutex> lock(m_pShared->idleMutex);
    // Up to 8 idle handles are kept; a ninth is closed along with its connections.
    if (m_pShared->idle.size() < 8) {
        m_pShared->idle.push_back(h);
        return;
    }
    m_api.easy_cleanup(h);
}

std::shared_ptr<IInetTransport> DefaultInetTransport() {
    static const std::shared_ptr<IInetTransport> transport = CCurlTransport::Create();
    return transport;
}
