// A scripted transport for the secure path: each exchange plays the next script
// (statuses, a header block, body chunks, an outcome), optionally held until the test
// releases it. It records every exchange it was given. Safe to call from workers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "quotes/inet_request.h"

struct CFakeExchangeScript {
    std::vector<std::pair<int, int64_t>> statuses;
    std::string headers;              // given to OnHeaders when not empty
    std::vector<std::string> chunks;  // written to the sink, each followed by status 41
    CInetOutcome outcome;             // bodyBytes is counted from the chunks
    bool hold = false;                // wait for Release() (or cancellation) first
    bool holdThroughCancel = false;   // with `hold`: only Release() ends the wait

    static CFakeExchangeScript Answer(int status, std::string body = {},
                                      std::string extraHeaders = {}) {
        CFakeExchangeScript s;
        s.statuses = {{kInetResolving, 0},
                      {kInetConnecting, 0},
                      {kInetConnected, 0},
                      {kInetSending, 0},
                      {kInetSent, 0}};
        s.headers = "HTTP/1.0 " + std::to_string(status) + " X\r\n" + extraHeaders + "\r\n";
        if (!body.empty())
            s.chunks.push_back(std::move(body));
        s.outcome.kind = CInetOutcome::kDone;
        s.outcome.httpStatus = status;
        return s;
    }
};

class CFakeInetTransport : public IInetTransport {
public:
    void Push(CFakeExchangeScript script) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_scripts.push_back(std::move(script));
    }
    void Release(int n = 1) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released += n;
        m_cv.notify_all();
    }
    // Waits (a bounded time) until `n` exchanges are held, or have finished.
    bool WaitHeld(int n) {
        return WaitFor([&] { return m_held >= n; });
    }
    bool WaitFinished(int n) {
        return WaitFor([&] { return m_finished >= n; });
    }
    std::vector<CInetExchange> Seen() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    int Finished() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_finished;
    }

    CInetOutcome Perform(const CInetExchange& x, IInetEvents& events,
                         IInetBodySink& sink) override {
        CFakeExchangeScript s;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seen.push_back(x);
            if (!m_scripts.empty()) {
                s = std::move(m_scripts.front());
                m_scripts.pop_front();
            }
        }
        CInetOutcome out = s.outcome;
        bool headersSent = false;
        auto sendHeaders = [&] {
            if (!headersSent && !s.headers.empty())
                events.OnHeaders(s.headers);
            headersSent = true;
        };
        for (const auto& [status, count] : s.statuses) {
            if (status == kInetReceived)
                sendHeaders();  // an answer's header block comes before its body
            events.OnStatus(status, count);
        }
        if (s.hold) {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_held;
            m_cv.notify_all();
            while (m_released == 0 && (s.holdThroughCancel || !events.IsCancelled()))
                m_cv.wait_for(lock, std::chrono::milliseconds(2));
            if (m_released > 0)
                --m_released;
        }
        if (events.IsCancelled()) {
            out.kind = CInetOutcome::kCancelled;
        } else {
            sendHeaders();
            for (const std::string& chunk : s.chunks) {
                if (!sink.Write(chunk.data(), chunk.size())) {
                    out.kind = CInetOutcome::kStoreFailed;
                    break;
                }
                out.bodyBytes += static_cast<int64_t>(chunk.size());
                events.OnStatus(kInetReceived, static_cast<int64_t>(chunk.size()));
            }
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_finished;
        m_cv.notify_all();
        return out;
    }

private:
    template <class F>
    bool WaitFor(F done) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(10), done);
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<CFakeExchangeScript> m_scripts;
    std::vector<CInetExchange> m_seen;
    int m_released = 0;
    int m_held = 0;
    int m_finished = 0;
};
