// Arbitrary symbol-lookup result pages read with each built-in record's lookup
// settings, in every layout and with line offsets reaching past either end, and
// arbitrary redirect addresses resolved against a base. Nothing may crash, hang or
// read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quotes/builtin_servers.h"
#include "quotes/http_answer.h"
#include "quotes/inet_request.h"
#include "quotes/symbol_lookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 64 * 1024)
        return 0;
    CServerInfo server;
    if (!BuildBuiltinServer(data[0] % kBuiltinServerCount, server))
        return 0;
    server.m_nLt = data[1] % 4;
    server.m_nLnO = static_cast<int8_t>(data[2]) % 9;
    if (data[2] & 0x80) {
        server.m_nLsW = data[2] % 12;
        server.m_nLnW = data[1] % 40;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
    std::vector<std::string> lines;
    size_t unused = std::string::npos;
    std::string buffer(text);
    SplitHttpAnswer(buffer, true, false, lines, unused);
    const CLookupPage page = ReadLookupPage(lines, server, data[1] % 3 - 1);
    for (const CLookupRow& row : page.rows)
        (void)row.symbol.size();
    CLookupRequest request;
    MakeLookupPageRequest(server, page.nextText, request);
    const std::string location(text.substr(0, text.find('\n')));
    const std::string next = ResolveLocation("https://h.test:8443/a/b?q", location);
    if (!next.empty())
        MayFollowRedirect("https://h.test/", next);
    return 0;
}
