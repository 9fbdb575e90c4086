// Query and request text of a quote request built from a service record, without a
// socket: batch slot templates, the credentials a request carries, and the trace.
#include "quotes/quote_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/settings.h"
#include "document/stock_info.h"
#include "quotes/server_info.h"

namespace {

struct BatchCase {
    const char* what;
    std::string msf;  // slot template: %d then %s
    std::vector<std::string> symbols;
    int mms;
    std::string query;
};

TEST(QuoteRequestBatch, SlotTemplatesAreEncodedAroundTheSymbols) {
    const std::vector<BatchCase> cases = {
        {"numbered slots padded to Mms", "q%d=%s", {"IBM", "KO"}, 3, "q1=IBM&q2=KO&q3="},
        // A byte 0x01 of the template is the template's own text, not the symbol's place.
        {"literal byte 0x01 in the template",
         std::string("q%d=%s\x01", 7),
         {"IBM", "KO"},
         2,
         "q1=IBM%01&q2=KO%01"},
        {"literal byte 0x01 before the symbol", std::string("\x01q%d=%s", 7), {"A"}, 1, "%01q1=A"},
        {"a symbol that reads like an encoded byte", "s%d=%s", {"%01"}, 1, "s1=%2501"},
        {"a template without %s", "x%d", {"A", "B"}, 2, "x1&x2"},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        CServerInfo server;
        server.m_strName = "Test";
        server.m_strUrl = "quotes.test";
        server.m_strMsf = c.msf;
        server.m_nMms = c.mms;
        server.m_strMq = "%s";
        server.m_strMcgi = "/q";
        std::vector<CStockInfo> stocks(c.symbols.size());
        CQuoteRequest request;
        for (size_t i = 0; i < c.symbols.size(); ++i) {
            stocks[i].m_strSymbol = c.symbols[i];
            request.m_securities.push_back(&stocks[i]);
        }
        request.m_bBatch = true;
        request.m_pServer = &server;
        ASSERT_TRUE(request.BuildQuery());
        EXPECT_EQ(request.m_strQuery, c.query);
    }
}

}  // namespace
