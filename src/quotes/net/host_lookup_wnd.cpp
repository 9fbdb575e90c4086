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
    // The member-name form: Qt leaks a functor whose answer is still out at exit.
    m_nLookupId =
        QHostInfo::lookupHost(QString::fromLatin1(host.data(), static_cast<qsizetype>(host.size())),
                              this, SLOT(OnLookupDone(QHostInfo)));
    return true;
}

void CHostLookupWnd::Cancel() {
    // The answer of a cancelled lookup is dropped when it comes: its id no longer
    // matches. QHostInfo::abortHostLookup is not used, as it leaks the pending call.
    m_nLookupId = -1;
    m_bIdle = true;
    m_target = nullptr;
}

void CHostLookupWnd::OnLookupDone(const QHostInfo& info) {
    if (m_bIdle || info.lookupId() != m_nLookupId)
        return;
    m_bIdle = true;
    m_nLookupId = -1;
    int error = 0;
    if (info.error() != QHostInfo::NoError)
        error = static_cast<int>(info.error());
    else if (info.addresses().isEmpty())
        error = QHostInfo::HostNotFound;
    // The target may start a new lookup or destroy this object's owner.
    Target target = std::move(m_target);
    m_target = nullptr;
    if (target)
        target(error, m_nRequestNumber, info);
}
