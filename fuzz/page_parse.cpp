// Arbitrary answer pages read with each built-in server record, as a single answer
// and as a batch of three securities of different types, split by each record's
// options. Nothing may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/ledgerwick_doc.h"
#include "document/quiet_frame.h"
#include "quotes/builtin_servers.h"
#include "quotes/http_answer.h"
#include "quotes/keyword_rules.h"
#include "quotes/page_lines.h"
#include "quotes/quote_request.h"

namespace {

struct CFuzzFrame : CQuietFrame {
    CFuzzFrame() : CQuietFrame(1000000000, kIdOk) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 64 * 1024)
        return 0;
    const int id = data[0] % kBuiltinServerCount;
    const std::string_view page(reinterpret_cast<const char*>(data) + 1, size - 1);
    CServerInfo server;
    if (!BuildBuiltinServer(id, server))
        return 0;
    static CFuzzFrame frame;
    frame.m_settings.m_nAlertType = 1;
    CLedgerwickDoc doc(frame);
    CStockInfo* stock = doc.GetSymbol(doc.AddSymbol("IBM"));
    CStockInfo* index = doc.GetSymbol(doc.AddSymbol("^DJI"));
    CStockInfo* fund = doc.GetSymbol(doc.AddSymbol("ABCDX"));
    const CPageLines lines(
        SplitQuoteAnswer(page, server.m_nRsp != 0, server.m_nRcom != 0, server.m_nRrep != 0));
    CQuoteRequest single;
    single.m_securities = {stock};
    single.m_pServer = &server;
    doc.ParseResponse(single, lines);
    CQuoteRequest batch;
    batch.m_securities = {stock, index, fund};
    batch.m_bBatch = true;
    batch.m_pServer = &server;
    doc.ParseResponse(batch, lines);
    // The scanners on their own, with offsets in both directions.
    double v = 0;
    std::string word;
    for (int offset : {-3, 0, 2}) {
        GetValueByKeyword(lines, 0, "<", offset, v, true, 3, '-');
        GetStringByKeyword(lines, 1, ">", offset, word, offset > 0, ":/?", offset < 0);
    }
    return 0;
}
