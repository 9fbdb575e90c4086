// The fifteen built-in quote-server records, ids 0 to 14. Their host names (`url`,
// `Lurl`, and the hosts inside `hR` and the news formats `urlfN`) are not built in:
// the server-parameters file supplies them.
#pragma once

#include <cstdint>

#include "quotes/server_info.h"
#include "quotes/server_list.h"

constexpr int32_t kBuiltinServerCount = 15;
// The current quote server after a first start.
constexpr int32_t kDefaultServerId = 8;

// Resets `server` and fills it as built-in record `id`; false (server reset) for an id
// outside 0-14.
bool BuildBuiltinServer(int32_t id, CServerInfo& server);
// Records 12 and 13 use the secure path only, so they need the internet library.
bool BuiltinServerNeedsInternetLibrary(int32_t id);
// Appends a copy of each built-in record in id order; 12 and 13 only when the
// internet library was loaded.
void InitServerList(CServerList& list, bool internetLibraryLoaded);
