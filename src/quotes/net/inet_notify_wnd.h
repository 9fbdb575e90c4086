// The secure path of one client: a pool of four request slots, each running its
// request on a worker thread (taken from a small process-wide set of reused threads)
// over a transport (libcurl, or a scripted one in tests). Everything a worker learns
// (statuses, the header block, the result) is handed to the user-interface thread by
// value, through a queue of the request and a queued call that takes what has
// gathered; the handlers below then run there and call the client's functions.
//
// The user-interface thread never waits for a worker. Closing marks the running
// requests cancelled and drops whatever they still send; destroying the window while
// a worker runs is safe: the worker finishes on its own data and its calls are
// discarded.
#pragma once

#include <QObject>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "quotes/inet_request.h"

struct CInetMailbox;
struct CInetQueue;

// Workers of every client that have not ended yet (cancelled ones included).
int CountRunningInetWorkers();
// Waits up to `timeoutMs` for every worker to end; true when none runs. For the end of
// the program only, so no worker is still inside the libraries when they are cleaned
// up; the user-interface thread never waits for a worker otherwise.
bool WaitForInetWorkers(int timeoutMs);

class CInetNotifyWnd : public QObject {
    Q_OBJECT
public:
    static constexpr int kSlots = 4;

    using StateFn = std::function<void(int state, int64_t count)>;
    using HeadersFn = std::function<void(const std::string& headerBlock)>;
    using CompleteFn = std::function<void(CInetResult result)>;

    // `transport` may be null: every start then fails.
    explicit CInetNotifyWnd(std::shared_ptr<IInetTransport> transport, QObject* parent = nullptr);
    ~CInetNotifyWnd() override;
    CInetNotifyWnd(const CInetNotifyWnd&) = delete;
    CInetNotifyWnd& operator=(const CInetNotifyWnd&) = delete;

    // Progress states (9, 0, 1, 3, 8, 5) of the request's statuses; the header block
    // of the answer; the result (never for a closed request).
    void SetHandlers(StateFn onState, HeadersFn onHeaders, CompleteFn onComplete);
    void SetTransport(std::shared_ptr<IInetTransport> transport) {
        m_transport = std::move(transport);
    }
    const std::shared_ptr<IInetTransport>& GetTransport() const { return m_transport; }

    // Starts `spec` on the first idle slot. False, with nothing started, when every
    // slot is busy, there is no transport or the URL names no host.
    bool StartRequest(CInetRequestSpec spec);
    // Cancels every running request; nothing more of them reaches the handlers.
    void CloseRequests();
    // No slot has a worker.
    bool IsIdle() const { return CountBusy() == 0; }
    int CountBusy() const;
    // The HTTP status of the last delivered result; -1 before one.
    int GetStatusCode() const { return m_nStatus; }

private:
    struct Slot {
        bool busy = false;  // a worker runs
        bool open = false;  // its calls are delivered
        uint32_t number = 0;
        std::shared_ptr<std::atomic<bool>> cancel;
    };

    // Takes what a worker has queued and delivers it in order.
    void Drain(int slot, uint32_t number, CInetQueue& queue);
    void OnStatus(int slot, uint32_t number, int status, int64_t count);
    void OnHeaders(int slot, uint32_t number, const std::string& block);
    void OnComplete(int slot, uint32_t number, CInetResult result);
    bool IsCurrent(int slot, uint32_t number) const;

    std::shared_ptr<IInetTransport> m_transport;
    std::shared_ptr<CInetMailbox> m_mailbox;
    std::array<Slot, kSlots> m_slots;
    uint32_t m_nNextNumber = 0;
    int m_nStatus = -1;
    StateFn m_onState;
    HeadersFn m_onHeaders;
    CompleteFn m_onComplete;

    friend class CInetWorker;
};
