// Service records by id for one pass of the scheduler: the server list is walked
// once, then every security's service is found in constant time. Rebuilt at the
// start of each pass, so it never outlives a change of the list.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class CServerInfo;
class CServerList;

class CServerCache {
public:
    void Rebuild(const CServerList& servers);
    // The first record of the list with that id; null when none.
    CServerInfo* Find(int32_t id) const {
        if (id >= 0 && id < kDirectIds)
            return m_direct.empty() ? nullptr : m_direct[id];
        return FindOther(id);
    }

private:
    CServerInfo* FindOther(int32_t id) const;

    static constexpr int32_t kDirectIds = 256;
    std::vector<CServerInfo*> m_direct;  // ids 0 .. kDirectIds-1
    std::unordered_map<int32_t, CServerInfo*> m_other;
};
