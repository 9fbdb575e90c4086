// Asynchronous host lookup on QHostInfo.
#include "quotes/net/host_lookup_wnd.h"

CHostLookupWnd::CHostLookupWnd(QObject* parent) : QObject(parent) {}

CHostLookupWnd::~CHostLookupWnd() {
    Cancel();
}

bool CHostLookupWnd::Lookup(const std::string& host, uint32_t requestNumber, Target target) {
    Cancel();
    if (host.empty())
        return false;
    m_target = std::move(target);
    m_nRequestNumber = requestNumber;
    m_bIdle = false;
    m_nLookupId =
        QHostInfo::lookupHost(QString::fromLatin1(host.data(), static_cast<qsizetype>(host.size())),
                              this, [this](const QHostInfo& info) { OnLookupDone(info); });
    return true;
}

void CHostLookupWnd::Cancel() {
    if (!m_bIdle && m_nLookupId >= 0)
        QHostInfo::abortHostLookup(m_nLookupId);
    m_nLookupId = -1;
    m_bIdle = true;
    m_target = nullptr;
}

void CHostLookupWnd::OnLookupDone(const QHostInfo& info) {
    // An answer to a cancelled or replaced lookup.
    if (m_bIdle || info.lookupId() != m_nLookupId)
        return;
    m_bIdle = true;
    m_nLookupId = -1;
    const int error =
        (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
            ? (info.error() != QHostInfo::NoError ? static_cast<int>(info.error()) : 1)
            : 0;
    // The target may start a new lookup or destroy this object's owner.
    Target target = std::move(m_target);
    m_target = nullptr;
    if (target)
        target(error, m_nRequestNumber, info);
}
