// Request slots and worker threads of the secure path.
#include "quotes/net/inet_notify_wnd.h"

#include <QMetaObject>
#include <QPointer>

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The worker threads of every client: a request is a job for an idle thread, or for a
// new one when none is idle. A thread that has been idle for a while ends, so only a
// few stay; keeping them saves each request a thread start and the libraries' set-up
// of a new thread.
class CWorkerPool {
public:
    using Job = std::function<void()>;

    // Throws std::system_error when no thread can take the job (nothing is queued).
    void Run(Job job) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // Each idle thread takes one queued job; more jobs than idle threads need a
        // thread more (a new one takes its job once it has the lock).
        if (m_jobs.size() > static_cast<size_t>(m_idle)) {
            try {
                std::thread([this] { Work(); }).detach();  // it waits for the lock
                ++m_threads;
            } catch (const std::system_error&) {
                if (m_threads == 0) {
                    m_jobs.pop_back();
                    throw;
                }
                // A busy thread takes it when it is done.
            }
        } else {
            m_wake.notify_one();
        }
        ++m_running;
    }
    int Running() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_running;
    }
    bool WaitIdle(int timeoutMs) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return m_running == 0; });
    }

private:
    void Work() {
        pthread_setname_np(pthread_self(), "qvn-inet");
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_jobs.empty()) {
                ++m_idle;
                const bool woken = m_wake.wait_for(lock, std::chrono::seconds(30),
                                                   [&] { return !m_jobs.empty(); });
                --m_idle;
                if (!woken) {
                    --m_threads;
                    return;
                }
            }
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr;  // what the job holds goes before it counts as ended
            lock.lock();
            --m_running;
            m_ended.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::deque<Job> m_jobs;
    int m_threads = 0;
    int m_idle = 0;
    int m_running = 0;  // jobs queued or running
};

CWorkerPool& Pool() {
    static CWorkerPool* pool = new CWorkerPool();  // outlives every worker
    return *pool;
}

}  // namespace

int CountRunningInetWorkers() {
    return Pool().Running();
}

bool WaitForInetWorkers(int timeoutMs) {
    return Pool().WaitIdle(timeoutMs);
}

// Where workers post their calls. The window clears `wnd` when it goes; a worker
// posts only under the lock, so it never posts to a window being destroyed. Calls
// already posted are discarded by Qt with the window.
struct CInetMailbox {
    std::mutex mutex;
    CInetNotifyWnd* wnd = nullptr;
};

// What one worker has to tell, in order, waiting for the user-interface thread. At
// most one call to take it is posted at a time, so a busy user-interface thread is
// woken once for several statuses, not once for each.
struct CInetQueue {
    struct Item {
        enum Kind { kStatus, kHeaders, kComplete };
        explicit Item(Kind k) : kind(k) {}
        Kind kind;
        int status = 0;
        int64_t count = 0;
        std::string headers;
        CInetResult result;
    };
    std::vector<Item> items;  // under the mailbox's lock
    bool posted = false;
};

// The worker side of one request: its own copy of everything it needs.
class CInetWorker : public IInetEvents {
public:
    CInetWorker(std::shared_ptr<CInetMailbox> mailbox, std::shared_ptr<IInetTransport> transport,
                std::shared_ptr<std::atomic<bool>> cancel, int slot, uint32_t number)
        : m_mailbox(std::move(mailbox)),
          m_transport(std::move(transport)),
          m_cancel(std::move(cancel)),
          m_queue(std::make_shared<CInetQueue>()),
          m_slot(slot),
          m_number(number) {}

    void Run(const CInetRequestSpec& spec) {
        CInetQueue::Item item(CInetQueue::Item::kComplete);
        try {
            item.result = RunInetRequest(*m_transport, spec, *this);
        } catch (const std::bad_alloc&) {
            item.result = {};
            item.result.result = kInetStoreFailed;  // the answer did not fit in memory
        } catch (const std::exception&) {
            item.result = {};
            item.result.result = kInetFailed;
        }
        Post(std::move(item));
    }

    void OnStatus(int status, int64_t count) override {
        if (IsCancelled())
            return;
        CInetQueue::Item item(CInetQueue::Item::kStatus);
        item.status = status;
        item.count = count;
        Post(std::move(item));
    }
    void OnHeaders(const std::string& block) override {
        if (IsCancelled())
            return;
        CInetQueue::Item item(CInetQueue::Item::kHeaders);
        item.headers = block;
        Post(std::move(item));
    }
    bool IsCancelled() const override { return m_cancel->load(std::memory_order_relaxed); }

private:
    void Post(CInetQueue::Item item) {
        CInetMailbox& box = *m_mailbox;
        std::lock_guard<std::mutex> lock(box.mutex);
        CInetNotifyWnd* wnd = box.wnd;
        if (wnd == nullptr)
            return;
        m_queue->items.push_back(std::move(item));
        if (m_queue->posted)
            return;
        m_queue->posted = true;
        QMetaObject::invokeMethod(
            wnd,
            [wnd, queue = m_queue, slot = m_slot, number = m_number] {
                wnd->Drain(slot, number, *queue);
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<CInetMailbox> m_mailbox;
    std::shared_ptr<IInetTransport> m_transport;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<CInetQueue> m_queue;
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
    try {
        Pool().Run([worker, spec = std::move(spec)] { worker->Run(spec); });
    } catch (const std::system_error&) {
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

void CInetNotifyWnd::Drain(int slot, uint32_t number, CInetQueue& queue) {
    std::vector<CInetQueue::Item> items;
    {
        std::lock_guard<std::mutex> lock(m_mailbox->mutex);
        items.swap(queue.items);
        queue.posted = false;
    }
    // A handler may close the request or destroy this window.
    QPointer<CInetNotifyWnd> self(this);
    for (CInetQueue::Item& item : items) {
        if (!self)
            return;
        switch (item.kind) {
            case CInetQueue::Item::kStatus:
                OnStatus(slot, number, item.status, item.count);
                break;
            case CInetQueue::Item::kHeaders:
                OnHeaders(slot, number, item.headers);
                break;
            case CInetQueue::Item::kComplete:
                OnComplete(slot, number, std::move(item.result));
                break;
        }
    }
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
