// The list of quote-server records that the main frame owns: heap copies in list
// order, looked up by index, id or name, reordered by swapping, and the id of the
// current quote server.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "quotes/server_info.h"

class CServerList {
public:
    int GetCount() const { return static_cast<int>(m_servers.size()); }
    // The record at `index`; null outside the list.
    CServerInfo* GetServer(int index) const;
    // Index of the first record with that id / that exact name; -1 when none.
    int FindServerById(int32_t id) const;
    int FindServerByName(std::string_view name) const;
    // Index of that record object; -1 when it is not in the list.
    int IndexOfServer(const CServerInfo* server) const;
    // Puts `server` at `index` by swapping it with the record there; nothing when it is
    // already there, the index is outside the list or the record is not in it.
    void MoveServer(int index, const CServerInfo* server);
    // Appends a copy of `server`; -1 and nothing added when the name exists.
    int AddServer(const CServerInfo& server);
    void DeleteAllServers() { m_servers.clear(); }

    // The current quote server (-1 until one is selected). Selecting does not check
    // the id; ChooseServer gives the id that loading makes current.
    int32_t GetCurrentServerId() const { return m_nCurrentServerId; }
    void SelectServer(int32_t id) { m_nCurrentServerId = id; }
    // `id` when a record has it and is enabled, else the id of the first enabled
    // record, else -1.
    int32_t ChooseServer(int32_t id) const;
    // The record of the current server; null when none.
    CServerInfo* GetCurrentServer() const { return GetServer(FindServerById(m_nCurrentServerId)); }

private:
    std::vector<std::unique_ptr<CServerInfo>> m_servers;
    int32_t m_nCurrentServerId = -1;
};
