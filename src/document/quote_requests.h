// The document's seam to the quote request scheduler: the lists of active and
// finished quote clients live behind this interface, so the document can stop and
// clear them when it is emptied or destroyed without knowing the client type.
#pragma once

class CServerInfo;

class IQuoteRequests {
public:
    virtual ~IQuoteRequests() = default;
    // Finishes every active request of `server` (of every server when null); requests
    // held by answer handling stay.
    virtual void CancelRequests(const CServerInfo* server) = 0;
    // Deletes finished requests from the front of the finished list up to the first
    // that is still running or younger than `minAgeSeconds` (0: no age limit).
    virtual void PurgeFinishedRequests(int minAgeSeconds) = 0;
    // Drops every pointer to a security that requests and the queue hold; called
    // before the securities go.
    virtual void ForgetSecurities() {}
};
