// Fuzzes the server-parameters reader: the image check, then the section reader on the
// decoded body (or on the raw bytes, so that the text paths are reached directly).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quotes/builtin_servers.h"
#include "quotes/checked_format.h"
#include "quotes/server_params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string body;
    if (!CServerFile::DecodeImage(input, body))
        body.assign(input);

    CServerList list;
    InitServerList(list, size % 2 == 0);
    CServerFileState state;
    CServerFile::CheckServerFileVersion(body, state);
    CServerFile::AddServersFromFile(body, list, size % 2 == 0, state, [](const std::string&) {});
    CServerFile::ApplyServerSections(body, list, state, [](const std::string&) {});

    // Whatever the file set must still be safe to fill.
    for (int i = 0; i < list.GetCount(); ++i) {
        const CServerInfo* s = list.GetServer(i);
        (void)FormatTemplate(s->m_strQ, kTemplateText, {"SYM"});
        (void)FormatTemplate(s->m_strMsf, kTemplateSlot, {"SYM", 1});
        (void)s->GetTypeChar(i % 10);
    }
    (void)FormatTemplate(state.m_strHistoryFormat, kTemplateTextNumber, {"SYM", 2});
    return 0;
}
