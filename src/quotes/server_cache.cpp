// The per-pass lookup of service records by id.
#include "quotes/server_cache.h"

#include "quotes/server_list.h"

// Indexes the server list by id: ids 0 to 255 go to a flat array, others, such as the reset value
// -1, to a hash map; among duplicates the first record wins in both.
void CServerCache::Rebuild(const CServerList& servers) {
    m_direct.assign(kDirectIds, nullptr);
    m_other.clear();
    for (int i = 0; i < servers.GetCount(); ++i) {
        CServerInfo* s = servers.GetServer(i);
        const int32_t id = s->m_nId;
        if (id >= 0 && id < kDirectIds) {
            if (!m_direct[id])
                m_direct[id] = s;
        } else {
            m_other.emplace(id, s);  // keeps the first one
        }
    }
}

CServerInfo* CServerCache::FindOther(int32_t id) const {
    auto it = m_other.find(id);
    return it == m_other.end() ? nullptr : it->second;
}
