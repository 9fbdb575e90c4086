// Resolves a host name without blocking the user-interface thread. The client that
// starts a lookup is told when the answer comes, with the request number it gave,
// so an answer that belongs to an earlier request can be recognised and dropped.
// One lookup at a time: a new lookup cancels the pending one.
#pragma once

#include <QHostInfo>
#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

class CHostLookupWnd : public QObject {
    Q_OBJECT
public:
    // error 0: the name resolved; `info` holds its addresses.
    using Target = std::function<void(int error, uint32_t requestNumber, const QHostInfo& info)>;

    explicit CHostLookupWnd(QObject* parent = nullptr);
    ~CHostLookupWnd() override;

    // Starts the lookup; false when it cannot be started (empty name).
    bool Lookup(const std::string& host, uint32_t requestNumber, Target target);
    // Cancels a pending lookup; its answer never reaches the target.
    void Cancel();
    bool IsIdle() const { return m_bIdle; }

private slots:
    void OnLookupDone(const QHostInfo& info);

private:
    Target m_target;
    uint32_t m_nRequestNumber = 0;
    int m_nLookupId = -1;
    bool m_bIdle = true;
};
