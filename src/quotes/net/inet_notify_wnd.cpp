// Request slots and worker threads of the secure path.
#include "quotes/net/inet_notify_wnd.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct CWorkerCount {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

CWorkerCount& Workers() {
    static CWorkerCount* count = new CWorkerCount();  // outlives every worker
    return *count;
}

}  // namespace

int CountRunningInetWorkers() {
    CWorkerCount& w = Workers();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.running;
}

bool WaitForInetWorkers(int timeoutMs) {
    CWorkerCount& w = Workers();
    std::unique_lock<std::mutex> lock(w.mutex);
    return w.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return w.running == 0; });
}

// Where workers post their calls. The window clears `wnd` when it goes; a worker
// posts only under the lock, so it never posts to a window being destroyed. Calls
// already posted are discarded by Qt with the window.
struct CInetMailbox {
    std::mutex mutex;
    CInetNotifyWnd* wnd = nullptr;

    template <class F>
    void Post(F&& call) {
        std::lock_guard<std::mutex> lock(mutex);
        if (wnd != nullptr)
            QMetaObject::invokeMethod(wnd, std::forward<F>(call), Qt::QueuedConnection);
    }
};

// The worker side of one request: its own copy of everything it needs.
class CInetWorker : public IInetEvents {
public:
    CInetWorker(std::shared_ptr<CInetMailbox> mailbox, std::shared_ptr<IInetTransport> transport,
                std::shared_ptr<std::atomic<bool>> cancel, int slot, uint32_t number)
        : m_mailbox(std::move(mailbox)),
          m_transport(std::move(transport)),
          m_cancel(std::move(cancel)),
          m_slot(slot),
          m_number(number) {}

    void Run(const CInetRequestSpec& spec) {
        CInetResult result = RunInetRequest(*m_transport, spec, *this);
        const int slot = m_slot;
        const uint32_t number = m_number;
        CInetMailbox& box = *m_mailbox;
        std::lock_guard<std::mutex> lock(box.mutex);
        if (CInetNotifyWnd* wnd = box.wnd) {
            QMetaObject::invokeMethod(
                wnd,
                [wnd, slot, number, r = std::move(result)]() mutable {
                    wnd->OnComplete(slot, number, std::move(r));
                },
                Qt::QueuedConnection);
        }
    }

    void OnStatus(int status, int64_t count) override {
        if (IsCancelled())
            return;
        const int slot = m_slot;
        const uint32_t number = m_number;
        CInetMailbox& box = *m_mailbox;
        std::lock_guard<std::mutex> lock(box.mutex);
        if (CInetNotifyWnd* wnd = box.wnd) {
            QMetaObject::invokeMethod(
                wnd,
                [wnd, slot, number, status, count] { wnd->OnStatus(slot, number, status, count); },
                Qt::QueuedConnection);
        }
    }
    void OnHeaders(const std::string& block) override {
        if (IsCancelled())
            return;
        const int slot = m_slot;
        const uint32_t number = m_number;
        CInetMailbox& box = *m_mailbox;
        std::lock_guard<std::mutex> lock(box.mutex);
        if (CInetNotifyWnd* wnd = box.wnd) {
            QMetaObject::invokeMethod(
                wnd, [wnd, slot, number, block] { wnd->OnHeaders(slot, number, block); },
                Qt::QueuedConnection);
        }
    }
    bool IsCancelled() const override { return m_cancel->load(std::memory_order_relaxed); }

private:
    std::shared_ptr<CInetMailbox> m_mailbox;
    std::shared_ptr<IInetTransport> m_transport;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    int m_slot;
    uint32_t m_number;
};

CInetNotifyWnd::CInetNotifyWnd(std::shared_ptr<IInetTransport> transport, QObject* parent)
    : QObject(parent),
      m_transport(std::move(transport)),
      m_mailbox(std::make_shared<CInetMailbox>()) {
    m_mailbox->wnd = this;
}

CInetNotifyWnd::~CInetNotifyWnd() {
    for (Slot& s : m_slots) {
        if (s.cancel)
            s.cancel->store(true);
    }
    std::lock_guard<std::mutex> lock(m_mailbox->mutex);
    m_mailbox->wnd = nullptr;
}

void CInetNotifyWnd::SetHandlers(StateFn onState, HeadersFn onHeaders, CompleteFn onComplete) {
    m_onState = std::move(onState);
    m_onHeaders = std::move(onHeaders);
    m_onComplete = std::move(onComplete);
}

int CInetNotifyWnd::CountBusy() const {
    int n = 0;
    for (const Slot& s : m_slots)
        n += s.busy ? 1 : 0;
    return n;
}

bool CInetNotifyWnd::StartRequest(CInetRequestSpec spec) {
    CInetUrl url;
    if (!m_transport || !ParseInetUrl(spec.url, url))
        return false;
    int index = -1;
    for (int i = 0; i < kSlots && index < 0; ++i) {
        if (!m_slots[i].busy)
            index = i;
    }
    if (index < 0)
        return false;
    m_nStatus = -1;
    Slot& slot = m_slots[index];
    slot.busy = true;
    slot.open = true;
    slot.number = ++m_nNextNumber;
    slot.cancel = std::make_shared<std::atomic<bool>>(false);
    auto worker =
        std::make_shared<CInetWorker>(m_mailbox, m_transport, slot.cancel, index, slot.number);
    {
        std::lock_guard<std::mutex> lock(Workers().mutex);
        ++Workers().running;
    }
    try {
        std::thread([worker, spec = std::move(spec)]() mutable {
            worker->Run(spec);
            worker.reset();  // its transport and mailbox go before the count does
            CWorkerCount& w = Workers();
            std::lock_guard<std::mutex> lock(w.mutex);
            --w.running;
            w.ended.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(Workers().mutex);
        --Workers().running;
        slot.busy = false;
        slot.open = false;
        return false;
    }
    return true;
}

void CInetNotifyWnd::CloseRequests() {
    for (Slot& s : m_slots) {
        s.open = false;
        if (s.cancel)
            s.cancel->store(true);
    }
}

bool CInetNotifyWnd::IsCurrent(int slot, uint32_t number) const {
    const Slot& s = m_slots[static_cast<size_t>(slot)];
    return s.busy && s.open && s.number == number;
}

void CInetNotifyWnd::OnStatus(int slot, uint32_t number, int status, int64_t count) {
    if (!IsCurrent(slot, number))
        return;
    const int state = InetStatusToState(status);
    if (state >= 0 && m_onState)
        m_onState(state, status == kInetReceived ? count : 0);
}

void CInetNotifyWnd::OnHeaders(int slot, uint32_t number, const std::string& block) {
    if (IsCurrent(slot, number) && m_onHeaders)
        m_onHeaders(block);
}

void CInetNotifyWnd::OnComplete(int slot, uint32_t number, CInetResult result) {
    Slot& s = m_slots[static_cast<size_t>(slot)];
    if (s.number != number)
        return;
    const bool deliver = s.open && result.result != kInetCancelled;
    s.busy = false;
    s.open = false;
    s.cancel.reset();
    if (!deliver)
        return;
    m_nStatus = result.httpStatus;
    if (m_onComplete)
        m_onComplete(std::move(result));
}
