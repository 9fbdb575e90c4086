// The main frame's list of quote-server records.
#include "quotes/server_list.h"

// Keeps heap-owned records in a vector and finds them by linear scans that give the first match or
// -1. GetServer turns an index outside the list into null, so a failed lookup can be passed
// straight to it. MoveServer changes indexes but not ids.
CServerInfo* CServerList::GetServer(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_servers[static_cast<size_t>(index)].get();
}

int CServerList::FindServerById(int32_t id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_servers[static_cast<size_t>(i)]->m_nId == id)
            return i;
    return -1;
}

int CServerList::FindServerByName(std::string_view name) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_servers[static_cast<size_t>(i)]->m_strName == name)
            return i;
    return -1;
}

int CServerList::IndexOfServer(const CServerInfo* server) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_servers[static_cast<size_t>(i)].get() == server)
            return i;
    return -1;
}

void CServerList::MoveServer(int index, const CServerInfo* server) {
    const int from = IndexOfServer(server);
    if (from < 0 || index < 0 || index >= GetCount() || from == index)
        return;
    // Only the owning pointers change places, so a CServerInfo pointer held by a caller still
    // refers to the same record.
    std::swap(m_servers[static_cast<size_t>(from)], m_servers[static_cast<size_t>(index)]);
}

int CServerList::AddServer(const CServerInfo& server) {
    if (FindServerByName(server.m_strName) >= 0)
        return -1;
    m_servers.push_back(std::make_unique<CServerInfo>(server));
    return GetCount() - 1;
}

int32_t CServerList::ChooseServer(int32_t id) const {
    // An unknown id gives -1, hence null, and falls through to the first enabled record.
    const CServerInfo* wanted = GetServer(FindServerById(id));
    if (wanted && wanted->m_nEnabled)
        return id;
    for (const auto& s : m_servers)
        if (s->m_nEnabled)
            return s->m_nId;
    return -1;
}
