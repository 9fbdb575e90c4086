// The transport of the secure path on libcurl, which is loaded at run time
// ("libcurl.so.4"): without it the secure quote services are not offered and https
// requests of the one-shot client fail. One easy handle per exchange at a time (kept for later
// exchanges, reset); TLS sessions are shared between the handles of one transport so a new
// connection to the same host resumes its session. Peer and host verification are always on.
#pragma once

#include <memory>

#include "quotes/inet_request.h"

struct CCurlApi;

// Whether libcurl could be loaded (tried once, on the first call).
bool IsInternetLibraryLoaded();

class CCurlTransport : public IInetTransport {
public:
    // Null when libcurl cannot be loaded.
    static std::shared_ptr<CCurlTransport> Create(const CInetTransportOptions& options = {});
    ~CCurlTransport() override;

    CInetOutcome Perform(const CInetExchange& exchange, IInetEvents& events,
                         IInetBodySink& sink) override;

    struct Shared;

private:
    CCurlTransport(const CCurlApi& api, const CInetTransportOptions& options);
    // Resets a finished exchange's handle and keeps it for the next one.
    void Release(void* handle);

    const CCurlApi& m_api;
    CInetTransportOptions m_options;
    std::unique_ptr<Shared> m_pShared;
};

// The transport the clients use unless they are given another: libcurl with the
// system's certificate store, shared by every client of the process. Null without
// libcurl.
std::shared_ptr<IInetTransport> DefaultInetTransport();
