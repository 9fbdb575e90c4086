// Symbol lookup: the requests of the built-in lookup services, the result pages of
// the three layouts, and adding the found symbols to the document.
#include <gtest/gtest.h>

#include "document/base64.h"
#include "document/doc_observer.h"
#include "document/ledgerwick_doc.h"
#include "document/settings.h"
#include "fakes/fake_frame.h"
#include "quotes/builtin_servers.h"
#include "quotes/http_answer.h"
#include "quotes/symbol_lookup.h"

namespace {

CServerInfo Builtin(int id) {
    CServerInfo s;
    EXPECT_TRUE(BuildBuiltinServer(id, s));
    s.m_strLurl = "lookup.test";
    return s;
}

std::string RequestBytes(const CLookupRequest& r) {
    return BuildHttpRequest(r.post ? 1 : 0, r.proxyHost, r.host, 80, r.path, r.query, r.headers,
                            r.body);
}

// The request line and, for a POST, the body of a search for "AT&T" with the first
// exchange of the service's list.
TEST(SymbolLookupRequest, BuiltinServicesSendTheCompanyAsOneValue) {
    struct Case {
        int id;
        const char* line;
        const char* body;
    };
    const Case cases[] = {
        {0, "GET /cgi-bin/namelook.exe?TICKER=AT%26T HTTP/1.0", ""},
        {1, "POST /cgi-bin/symlook.cgi HTTP/1.0", "symbol=AT%26T"},
        {2, "POST /cgi-bin/lookup HTTP/1.0", "tick=AT%26T&universe=US-STOCK"},
        {3, "POST /cgi-bin/researchit/company-search.cgi HTTP/1.0", "text=AT%26T"},
        {4, "GET /cgi-bin/namelook.exe?TICKER=AT%26T HTTP/1.0", ""},
        {5, "POST /cgi-bin/PACenter/PATickerSearch HTTP/1.0", "COMPANY=AT%26T"},
        {6, "POST /cgi-bin/ticker-form HTTP/1.0", "symbols=AT%26T&exchange=NYSE"},
        {7,
         "GET /investments/tickersearch/"
         "?stock=AT%26T&action=2&quicken=&chunk%5fnum=1&chunk%5fsize=1000 HTTP/1.0",
         ""},
        {8, "GET /lookup?SEARCH=AT%26T HTTP/1.0", ""},
        {9, "POST /cgi-bin/api_symbols HTTP/1.0", "LookupName=AT%26T&LookupType=STK"},
        {11, "GET /quotes/ukie/search?search=AT%26T&market=* HTTP/1.0", ""},
        {13, "POST /cgi-bin/cgitrade/CompanySymbol HTTP/1.0", "Symbol=AT%26T"},
        // The exchange text becomes the query of a POST.
        {14, "POST /sw/lookup.dbm?what=equity&how=contains HTTP/1.0", "name=AT%26T"},
    };
    const CSettings settings;
    for (const Case& c : cases) {
        const CServerInfo s = Builtin(c.id);
        const std::vector<CLookupExchange> list = GetLookupExchanges(s);
        const auto r = BuildLookupRequest(s, "AT&T", list.empty() ? nullptr : &list[0], settings);
        ASSERT_TRUE(r) << c.id;
        const std::string bytes = RequestBytes(*r);
        EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), c.line) << c.id;
        EXPECT_EQ(r->body, c.body) << c.id;
        EXPECT_EQ(r->host, "lookup.test");
    }
    // "=" and "?" cannot start parameters either; an empty company still searches.
    const auto r = BuildLookupRequest(Builtin(8), "a=b?c d", nullptr, settings);
    EXPECT_EQ(r->query, "SEARCH=a%3db%3fc+d");
    EXPECT_EQ(BuildLookupRequest(Builtin(8), "", nullptr, settings)->query, "SEARCH=");
    // The exchange of a GET with its own query slot is lost to the search text.
    CServerInfo get = Builtin(14);
    get.m_nLp = 0;
    const std::vector<CLookupExchange> list = GetLookupExchanges(get);
    EXPECT_EQ(BuildLookupRequest(get, "x", &list[0], settings)->query, "name=x");
}

TEST(SymbolLookupRequest, HeadersProxyAndTemplates) {
    CServerInfo s = Builtin(0);
    s.m_strCredentials = Base64Encode("me:pw");
    CSettings settings;
    settings.m_strProxyCredentials = Base64Encode("px:pw");
    settings.m_nProxyEnabled = 1;
    settings.m_strProxyHost = "proxy.test";
    settings.m_nProxyPort = 0;  // not in use: no proxy and no proxy credentials
    auto r = BuildLookupRequest(s, "x", nullptr, settings);
    EXPECT_EQ(r->headers,
              (std::vector<std::string>{"Connection: Keep-Alive", "Host: lookup.test",
                                        "Authorization: Basic " + Base64Encode("me:pw")}));
    EXPECT_TRUE(r->proxyHost.empty());
    settings.m_nProxyPort = 3128;
    r = BuildLookupRequest(s, "x", nullptr, settings);
    EXPECT_EQ(r->proxyHost, "proxy.test");
    EXPECT_EQ(r->headers.at(2), "Proxy-Authorization: Basic " + Base64Encode("px:pw"));

    // A template from outside that does not fit is refused, never formatted.
    s.m_strLq = "q=%s%n";
    EXPECT_FALSE(BuildLookupRequest(s, "x", nullptr, settings));
    s = Builtin(2);
    s.m_strLex = "u=%d";
    const auto list = GetLookupExchanges(s);
    EXPECT_FALSE(BuildLookupRequest(s, "x", &list[0], settings));

    // A page link goes through the search template as the page wrote it.
    s = Builtin(0);
    r = BuildLookupRequest(s, "AT&T", nullptr, settings);
    ASSERT_TRUE(MakeLookupPageRequest(s, "AT%26T&start=2", *r));
    EXPECT_EQ(r->query, "TICKER=AT%26T&start=2");
    EXPECT_EQ(r->headers.size(), 3u);  // kept from the search
    EXPECT_FALSE(MakeLookupPageRequest(s, "", *r));
}

TEST(SymbolLookupPage, KeywordEntriesWithNamesAndPageLinks) {
    const CServerInfo s = Builtin(0);  // LiK "getquote.exe?TICKER=", LnO 1, LiDF
    const std::vector<std::string> page = {
        "<html>",
        "<a href=\"getquote.exe?TICKER=HEAD\">",
        "<td align=left>Heading row</td>",
        "<a href=\"getquote.exe?TICKER=T\">T</a>",
        "<td align=left>  AT&amp;T Corp </td>",
        "<a href=\"getquote.exe?TICKER=\">empty</a>",
        "<a href=\"getquote.exe?TICKER=TWX\">TWX</a>",
        "<td align=left>AT&T Wireless</td>",
        "<a href=\"namelook.exe?TICKER=AT&T&p=1\">[Previous]</a>",
        "<a href=\"namelook.exe?TICKER=AT&T&p=3\">[Next]</a>",
    };
    const CLookupPage p = ReadLookupPage(page, s, -1);
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(p.rows[0].symbol, "T");
    EXPECT_EQ(p.rows[0].name, "AT&amp;T Corp");
    EXPECT_EQ(p.rows[1].symbol, "TWX");
    EXPECT_EQ(p.rows[1].name, "AT&T Wireless");
    EXPECT_TRUE(p.hasPrev);
    EXPECT_EQ(p.prevText, "AT&T&p=1");
    EXPECT_TRUE(p.hasNext);
    EXPECT_EQ(p.nextText, "AT&T&p=3");

    // No keyword: no rows; links are still looked for from the first line.
    const CLookupPage none = ReadLookupPage({"<html>", "namelook.exe?TICKER=x\" [Next]"}, s, -1);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_FALSE(none.hasPrev);
    EXPECT_EQ(none.nextText, "x");
    // An unknown layout finds nothing.
    CServerInfo odd = s;
    odd.m_nLt = 5;
    EXPECT_TRUE(ReadLookupPage(page, odd, -1).rows.empty());
}

TEST(SymbolLookupPage, NameLinesBeforeTheFirstOrPastTheLastLine) {
    // LnO -2 from line 1 would be before the first line: the entry's own line.
    const CServerInfo back = Builtin(7);
    CLookupPage p = ReadLookupPage(
        {"x", "<a href=\"/investments/quotes/?symbol=T\">AT&T Inc</a>", "y"}, back, -1);
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0].symbol, "T");
    EXPECT_EQ(p.rows[0].name, "");  // "<" ends it at once: the line starts with a tag

    // LnO 1 from the last line: the row stays, without a name.
    CServerInfo s = Builtin(0);
    s.m_nLiDF = 0;
    p = ReadLookupPage({"<td align=left>n</td>", "<a href=\"getquote.exe?TICKER=LAST\">"}, s, -1);
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0].symbol, "LAST");
    EXPECT_EQ(p.rows[0].name, "");
}

TEST(SymbolLookupPage, FixedColumns) {
    const CServerInfo s = Builtin(13);  // LiK "SYMBOL   COMPANY NAME", LnO 2, 9 + 31 wide
    auto pad = [](std::string sym, std::string name) {
        sym.resize(9, ' ');
        name.resize(31, ' ');
        return sym + name + "|";
    };
    CLookupPage p = ReadLookupPage(
        {"<pre>", "SYMBOL   COMPANY NAME", "-------- ------------", pad("T", "AT&T CORP"),
         pad("TWX", "AT&T WIRELESS"), pad("NONAME", ""), pad("AFTER", "NEVER READ")},
        s, -1);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[0].symbol, "T");
    EXPECT_EQ(p.rows[0].name, "AT&T CORP");
    EXPECT_EQ(p.rows[1].name, "AT&T WIRELESS");
    EXPECT_EQ(p.rows[2].symbol, "NONAME");
    EXPECT_EQ(p.rows[2].name, "");
    // A short line ends the list; LnO past the last line gives nothing.
    p = ReadLookupPage({"SYMBOL   COMPANY NAME", "x", pad("T", "AT&T CORP"), "short"}, s, -1);
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_TRUE(ReadLookupPage({"x", "SYMBOL   COMPANY NAME"}, s, -1).rows.empty());
}

TEST(SymbolLookupPage, TokensWithTheSecondExchangeSkippingOne) {
    const CServerInfo s = Builtin(14);  // LiK ">Symbol<", LnO 1, LsW 8: name, then symbol
    const std::vector<std::string> page = {"<th>Name</th><th>Symbol</th>",
                                           "<td>Bell Canada</td><td>BCE</td>",
                                           "<td>Royal Bank</td><td>RY</td>", "short"};
    CLookupPage p = ReadLookupPage(page, s, 0);
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(p.rows[0].symbol, "BCE");
    EXPECT_EQ(p.rows[0].name, "Bell Canada");
    const std::vector<std::string> funds = {">Symbol<",
                                            "<td>FUND</td><td>Growth-Fund</td><td>GF1</td>"};
    p = ReadLookupPage(funds, s, 1);
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0].name, "Growth-Fund");
    EXPECT_EQ(p.rows[0].symbol, "GF1");
}

TEST(SymbolLookupAdd, RowsBecomeNamedSecuritiesWithSafeHistoryNames) {
    CFakeFrame frame;
    CLedgerwickDoc doc(frame);
    const auto added = AddLookupRows(doc, {{"T", "AT&T Corp"}, {"../../X", "Odd"}}, 8);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->m_strSymbol, "T");
    EXPECT_EQ(added[0]->m_strName, "AT&T Corp");
    EXPECT_EQ(added[0]->m_nServerId, 8);
    EXPECT_EQ(added[0]->m_strIntradayFile, "T.txt");
    EXPECT_EQ(added[0]->m_strEndOfDayFile, "T.txt");
    EXPECT_EQ(added[1]->m_strIntradayFile.find('/'), std::string::npos);
    EXPECT_NE(added[1]->m_strIntradayFile.find(".txt"), std::string::npos);
    // Without "save server" the security keeps the current service.
    const auto again = AddLookupRows(doc, {{"KO", std::string(400, 'n')}}, -1);
    EXPECT_EQ(again[0]->m_nServerId, -1);
    EXPECT_EQ(again[0]->m_strName.size(), 299u);
}

}  // namespace
