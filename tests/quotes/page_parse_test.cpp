// Page parsing with the built-in server records, on the pages the local quote service
// sends in each record's layout (single and batch), and on small hand-written pages
// for the scanning rules.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "../../tools/quote-sim/sim_pages.h"
#include "document/ledgerwick_doc.h"
#include "document/parse_helpers.h"
#include "fakes/fake_frame.h"
#include "quotes/builtin_servers.h"
#include "quotes/http_answer.h"
#include "quotes/keyword_rules.h"
#include "quotes/page_lines.h"
#include "quotes/quote_request.h"

using quotesim::Layout;
using quotesim::SimQuote;

namespace {

// Fields a layout shows; the test checks exactly these.
enum Field : uint32_t {
    // One bit for each field, so a set of fields is built with | and tested with & in
    // ExpectFields. A new field needs a bit of its own and a check there, or its bit is accepted
    // without testing anything.
    kPrice = 1 << 0,
    kChange = 1 << 1,
    kPct = 1 << 2,
    kOpen = 1 << 3,
    kPrev = 1 << 4,
    kHigh = 1 << 5,
    kLow = 1 << 6,
    kBid = 1 << 7,
    kAsk = 1 << 8,
    kBidSize = 1 << 9,
    kAskSize = 1 << 10,
    kVolume = 1 << 11,
    kYearHigh = 1 << 12,
    kYearLow = 1 << 13,
    kPe = 1 << 14,
    kEps = 1 << 15,
    kDividend = 1 << 16,
    kYield = 1 << 17,
    kExchange = 1 << 18,
    kName = 1 << 19,
    kTime = 1 << 20,
    kLastSize = 1 << 21,
};

// Every row of kRecords includes these five; the batch row for record 0 spells the same bits out
// one by one.
constexpr uint32_t kCore = kPrice | kChange | kHigh | kLow | kVolume;

// Pairs a built-in record with the page layout written for it and the fields that must come out of
// it. Records 0 and 4 share one layout, so both records are checked against the same page text.
struct RecordCase {
    int id;
    Layout layout;
    uint32_t fields;
    const char* name;  // expected name text when kName
};

// The id goes to BuildBuiltinServer and is not a position in this table: record 4 is the second
// row. Rows without kName carry an empty name, which is never compared.
const RecordCase kRecords[] = {
    {0, Layout::kPcQuote,
     kCore | kPct | kOpen | kPrev | kBid | kAsk | kBidSize | kAskSize | kYearHigh | kYearLow | kPe |
         kEps | kDividend | kYield | kExchange | kName | kTime | kLastSize,
     "Intl Business Machines"},
    {4, Layout::kPcQuote,
     kCore | kPct | kOpen | kPrev | kBid | kAsk | kBidSize | kAskSize | kYearHigh | kYearLow | kPe |
         kEps | kDividend | kYield | kExchange | kName | kTime | kLastSize,
     "Intl Business Machines"},
    {1, Layout::kStockCenter, kCore | kBid | kAsk | kYearHigh | kYearLow | kPe | kExchange | kTime,
     ""},
    {2, Layout::kSecurityApl,
     kCore | kPct | kOpen | kPrev | kBid | kAsk | kYearHigh | kYearLow | kPe | kEps | kDividend |
         kExchange | kName | kTime,
     "Intl Business Machines"},
    {3, Layout::kCnn,
     kCore | kOpen | kPrev | kBid | kAsk | kYearHigh | kYearLow | kPe | kEps | kDividend |
         kExchange | kName | kTime | kLastSize,
     "Intl Business Machines"},
    {5, Layout::kLombard,
     kCore | kPct | kOpen | kPrev | kBid | kAsk | kBidSize | kAskSize | kYearHigh | kYearLow | kPe |
         kExchange | kName | kTime | kLastSize,
     "Intl Business Machines"},
    {6, Layout::kQuoteForm,
     kCore | kOpen | kBid | kAsk | kYearHigh | kYearLow | kPe | kEps | kDividend | kExchange |
         kName | kTime,
     "Intl Business Machines"},
    {7, Layout::kInvestments,
     kCore | kPct | kOpen | kPrev | kBid | kAsk | kYearHigh | kYearLow | kPe | kDividend | kYield |
         kExchange | kName | kTime,
     "Intl Business Machines"},
    {8, Layout::kYahoo,
     kCore | kPct | kOpen | kPrev | kBid | kAsk | kYearHigh | kYearLow | kPe | kEps | kDividend |
         kYield | kExchange | kName | kTime,
     "Intl Business Machines"},
    {9, Layout::kEtradeDelayed,
     kCore | kOpen | kPrev | kBid | kAsk | kYearHigh | kYearLow | kPe | kEps | kYield | kExchange |
         kName,
     "Intl Business Machines"},
    {10, Layout::kSwissquote,
     kCore | kOpen | kPrev | kBid | kAsk | kBidSize | kAskSize | kYearHigh | kYearLow | kPe |
         kDividend | kExchange | kName | kTime,
     "Intl Business Machines"},
    {11, Layout::kYahooUk,
     kCore | kPct | kOpen | kPrev | kBid | kAsk | kYearHigh | kYearLow | kPe | kEps | kDividend |
         kYield | kName | kTime,
     "Intl Business Machines"},
    {12, Layout::kDatek, kCore | kBid | kAsk, ""},
    {14, Layout::kCanadian,
     kCore | kOpen | kBid | kAsk | kBidSize | kAskSize | kYearHigh | kYearLow | kDividend | kYield |
         kTime,
     ""},
};

// Wraps a body as a complete HTTP answer. The length is taken from the string as passed, NUL bytes
// included, so tests that alter a body must do so before calling this.
std::string Answer(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Splits the answer under the record's own three switches, so the page reaches the parser as that
// record expects it. Tests that do not depend on those switches call SplitQuoteAnswer with all
// three false instead.
CPageLines SplitFor(const CServerInfo& s, const std::string& answer) {
    return CPageLines(SplitQuoteAnswer(answer, s.m_nRsp != 0, s.m_nRcom != 0, s.m_nRrep != 0));
}

// Gives each test a fresh document on a fake frame whose clock stands still, so times stored
// during parsing can be compared exactly.
class PageParseTest : public ::testing::Test {
protected:
    PageParseTest() : doc(frame) {
        frame.m_tTick = 1000000000;  // 9 September 2001, 01:46:40 UTC
    }

    // The pointer is into the fixture's document, so it is for use with Parse, which reads through
    // that same document.
    CStockInfo* Add(const std::string& symbol) { return doc.GetSymbol(doc.AddSymbol(symbol)); }

    // Builds a request by hand and passes it straight to the document, with no queue or connection
    // involved. The request holds only a pointer to the server, which must therefore live until
    // ParseResponse returns.
    void Parse(CServerInfo& server, std::vector<CStockInfo*> stocks, bool batch,
               const CPageLines& lines) {
        CQuoteRequest request;
        request.m_securities = std::move(stocks);
        request.m_bBatch = batch;
        request.m_pServer = &server;
        doc.ParseResponse(request, lines);
    }

    // Returns a copy, so a test may change a record, such as its address, without touching other
    // tests. EXPECT_TRUE is used because the fatal ASSERT form cannot stand in a function that
    // returns a value.
    static CServerInfo Builtin(int id) {
        CServerInfo s;
        EXPECT_TRUE(BuildBuiltinServer(id, s));
        return s;
    }

    // Must stay declared before doc: members are built in this order and destroyed in reverse, and
    // doc is constructed from frame.
    CFakeFrame frame;
    CLedgerwickDoc doc;
};

// Compares only the fields whose bit is set, so a value that a layout does not show may hold
// anything. `name` is looked at only with kName, which is why callers without it pass an empty
// text.
void ExpectFields(const CStockInfo& st, const SimQuote& q, uint32_t fields, const char* name,
                  const std::string& what) {
    // Adds the record and symbol to every failure reported below, since the checks themselves do
    // not name them.
    SCOPED_TRACE(what);
    if (fields & kPrice) {
        EXPECT_DOUBLE_EQ(st.m_dPrice, q.price);
    }
    if (fields & kChange) {
        EXPECT_DOUBLE_EQ(st.m_dChange, q.change);
    }
    if (fields & kPct) {
        EXPECT_DOUBLE_EQ(st.m_dPercentChange, q.percent);
    }
    if (fields & kOpen) {
        EXPECT_DOUBLE_EQ(st.m_dOpen, q.open);
    }
    if (fields & kPrev) {
        EXPECT_DOUBLE_EQ(st.m_dPrevClose, q.prevClose);
    }
    if (fields & kHigh) {
        EXPECT_DOUBLE_EQ(st.m_dHigh, q.high);
    }
    if (fields & kLow) {
        EXPECT_DOUBLE_EQ(st.m_dLow, q.low);
    }
    if (fields & kBid) {
        EXPECT_DOUBLE_EQ(st.m_dBid, q.bid);
    }
    if (fields & kAsk) {
        EXPECT_DOUBLE_EQ(st.m_dAsk, q.ask);
    }
    if (fields & kBidSize) {
        EXPECT_EQ(st.m_nBidSize, q.bidSize);
    }
    if (fields & kAskSize) {
        EXPECT_EQ(st.m_nAskSize, q.askSize);
    }
    if (fields & kVolume) {
        EXPECT_DOUBLE_EQ(st.m_dVolume, static_cast<double>(q.volume));
    }
    if (fields & kYearHigh) {
        EXPECT_DOUBLE_EQ(st.m_d52WeekHigh, q.yearHigh);
    }
    if (fields & kYearLow) {
        EXPECT_DOUBLE_EQ(st.m_d52WeekLow, q.yearLow);
    }
    if (fields & kPe) {
        EXPECT_DOUBLE_EQ(st.m_dPERatio, q.pe);
    }
    if (fields & kEps) {
        EXPECT_DOUBLE_EQ(st.m_dEPS, q.eps);
    }
    if (fields & kDividend) {
        EXPECT_DOUBLE_EQ(st.m_dDividend, q.dividend);
    }
    if (fields & kYield) {
        EXPECT_DOUBLE_EQ(st.m_dYield, q.yield);
    }
    if (fields & kExchange) {
        EXPECT_EQ(st.m_strExchange, q.exchange);
    }
    if (fields & kName) {
        EXPECT_EQ(st.m_strName, name);
    }
    if (fields & kLastSize) {
        EXPECT_EQ(st.m_nLastSize, q.lastSize);
    }
    if (fields & kTime) {
        std::tm tm{};
        // A failed ASSERT leaves only this function: the unknown check below is then skipped, but
        // the calling test goes on. Hour and minute are compared, the date is not.
        ASSERT_TRUE(ToLocalTm(st.m_tLastTrade, tm));
        EXPECT_EQ(tm.tm_hour, q.hour);
        EXPECT_EQ(tm.tm_min, q.minute);
    }
    // Checked whatever the mask says, because a page that was read must never leave its security
    // marked unknown.
    EXPECT_FALSE(st.m_bUnknown);
}

}  // namespace

TEST_F(PageParseTest, EveryBuiltinRecordReadsItsSinglePage) {
    const std::vector<SimQuote> quotes = quotesim::DefaultQuotes();
    for (const RecordCase& c : kRecords) {
        // The braces hold copies of the two quotes that live as long as the loop, so passing &q to
        // BuildPageBody is valid.
        for (const SimQuote& q : {quotes[0], quotes[1]}) {
            CServerInfo server = Builtin(c.id);
            // A new document for each record and quote, so that a field the parser missed cannot
            // pass on a value left by the previous record.
            CLedgerwickDoc fresh(frame);
            CStockInfo* stock = fresh.GetSymbol(fresh.AddSymbol(q.symbol));
            // A recognisable time far from the frame's clock: the last update must become the time
            // the security was queued, 777, and not the time of parsing, 1000000000.
            stock->m_tQueuedTime = 777;
            const std::string body = quotesim::BuildPageBody(c.layout, {q.symbol}, {&q}, false);
            CQuoteRequest request;
            request.m_securities = {stock};
            request.m_pServer = &server;
            fresh.ParseResponse(request, SplitFor(server, Answer(body)));
            const std::string what = "record " + std::to_string(c.id) + " " + q.symbol;
            const char* name = q.symbol == "IBM" ? c.name : "Microsoft Corp";
            ExpectFields(*stock, q, c.fields, name, what);
            EXPECT_EQ(stock->m_tLastUpdate, 777) << what;
            // Records 1, 6, 12 and 14 have no previous close in their field set; for them it must
            // be worked out as price minus change.
            if (!(c.fields & kPrev)) {
                EXPECT_DOUBLE_EQ(stock->m_dPrevClose, q.price - q.change) << what;
            }
        }
    }
}

TEST_F(PageParseTest, BatchPagesReadEachSecurityAndMarkTheUnknownOne) {
    struct BatchCase {
        int id;
        Layout layout;
        uint32_t fields;
        bool notFoundMarked;  // the page names the unknown symbol as not found
    };
    // Field sets are listed again here because a batch page can show less than the single page of
    // the same record: record 3 has no year range here, and record 0 even uses another layout.
    const BatchCase cases[] = {
        {0, Layout::kPcQuoteBatch,
         kPrice | kChange | kOpen | kHigh | kLow | kBid | kAsk | kBidSize | kAskSize | kVolume |
             kTime | kName,
         true},
        {3, Layout::kCnn, kCore | kOpen | kPrev | kBid | kAsk | kEps | kName | kLastSize, true},
        {8, Layout::kYahoo, kCore | kPct | kOpen | kPrev | kBid | kAsk | kExchange | kName | kTime,
         true},
        {11, Layout::kYahooUk, kCore | kPct | kOpen | kPrev | kBid | kAsk | kName | kTime, true},
        {12, Layout::kDatek, kCore | kBid | kAsk, true},
        {14, Layout::kCanadian, kCore | kOpen | kBid | kAsk | kBidSize | kAskSize | kName | kTime,
         true},
    };
    const std::vector<SimQuote> quotes = quotesim::DefaultQuotes();
    for (const BatchCase& c : cases) {
        // Each case has its own document but shares the fixture's frame, so quotes start empty
        // while status texts would pile up from case to case.
        CLedgerwickDoc batchDoc(frame);
        auto add = [&](const std::string& s) { return batchDoc.GetSymbol(batchDoc.AddSymbol(s)); };
        CServerInfo server = Builtin(c.id);
        CStockInfo* ibm = add("IBM");
        CStockInfo* zzz = add("ZZZ");
        CStockInfo* ko = add("KO");
        zzz->m_nFailedReads = 2;  // the next failed read would mark it unknown too
        // Symbols and quotes are matched by position, and nullptr makes the page answer ZZZ as
        // unknown. It sits between two good symbols to show that reading goes on to KO after the
        // failure.
        const std::string body = quotesim::BuildPageBody(c.layout, {"IBM", "ZZZ", "KO"},
                                                         {&quotes[0], nullptr, &quotes[2]}, true);
        CQuoteRequest request;
        request.m_securities = {ibm, zzz, ko};
        request.m_bBatch = true;
        request.m_pServer = &server;
        // Without this, the last text could come from an earlier case and hide that this one
        // reported nothing.
        frame.m_statusTexts.clear();
        batchDoc.ParseResponse(request, SplitFor(server, Answer(body)));
        const std::string what = "record " + std::to_string(c.id);
        ExpectFields(*ibm, quotes[0], c.fields, "Intl Business Machines", what + " IBM");
        ExpectFields(*ko, quotes[2], c.fields, "Coca Cola Co", what + " KO");
        EXPECT_TRUE(zzz->m_bUnknown) << what;
        EXPECT_EQ(zzz->m_tUnknownTime, frame.m_tTick) << what;
        // Fatal on purpose, because back() on an empty list is undefined.
        ASSERT_FALSE(frame.m_statusTexts.empty()) << what;
        // The unknown mark alone does not tell why it was set: with two failed reads already
        // counted, a plain third failure would set it too. The text shows that the page's own "not
        // found" was recognised.
        EXPECT_EQ(frame.m_statusTexts.back(), c.notFoundMarked
                                                  ? "Server can not find symbol 'ZZZ'"
                                                  : "Unable to get value of symbol 'ZZZ'.")
            << what;
    }
}

TEST_F(PageParseTest, CellsAcrossLinesAndNulBytesForTheRecordThatRegroups) {
    CServerInfo server = Builtin(7);  // regroups cells and blanks NUL bytes
    const SimQuote q = quotesim::DefaultQuotes()[0];
    std::string body = quotesim::BuildPageBody(Layout::kInvestments, {"IBM"}, {&q}, false);
    // Every cell's tags on lines of their own, and NUL bytes inside.
    for (size_t at = body.find("<td>"); at != std::string::npos; at = body.find("<td>", at + 6))
        body.replace(at, 4, "<td>\r\n");
    // The replacement is 7 characters long, so the search resumes at + 7, just behind the tag.
    // Resuming at + 2 or earlier would find the same tag again and never end.
    for (size_t at = body.find("</td>"); at != std::string::npos; at = body.find("</td>", at + 7))
        body.replace(at, 5, "\r\n</td>");
    // The explicit length 2 is needed: built from the literal alone, the string would stop at the
    // first NUL and be empty.
    body.insert(body.find("<table>"), std::string("\0\0", 2));
    CStockInfo* stock = Add("IBM");
    Parse(server, {stock}, false, SplitFor(server, Answer(body)));
    // The same fields as record 7 has in kRecords, apart from the name.
    ExpectFields(*stock, q,
                 kCore | kPct | kOpen | kPrev | kBid | kAsk | kYearHigh | kYearLow | kPe |
                     kDividend | kYield | kExchange | kTime,
                 "", "regrouped");

    // The same NUL bytes end the page for a record that does not blank them.
    CServerInfo yahoo = Builtin(8);
    std::string page = quotesim::BuildPageBody(Layout::kYahoo, {"IBM"}, {&q}, false);
    // Placed before the table, so that everything from the table on is lost if the page ends at
    // the NUL byte.
    page.insert(page.find("<table>"), 1, '\0');
    CStockInfo* cut = Add("KO");
    Parse(yahoo, {cut}, false, SplitFor(yahoo, Answer(page)));
    // The new security keeps its initial price of 0, and the attempt counts as one failed read.
    EXPECT_EQ(cut->m_dPrice, 0);
    EXPECT_EQ(cut->m_nFailedReads, 1);
}

// Erasing 2 characters at + 5 removes just the line break behind "</TR>", which is 5 long. The
// rows then run together, and the record's splitting has to separate them again before keywords
// can be matched to values.
TEST_F(PageParseTest, CellsOnOneLineAreSplitForTheRecordsThatSplit) {
    CServerInfo server = Builtin(14);
    const SimQuote q = quotesim::DefaultQuotes()[1];
    std::string body = quotesim::BuildPageBody(Layout::kCanadian, {"MSFT"}, {&q}, false);
    // The whole table on one line.
    for (size_t at = body.find("</TR>\r\n"); at != std::string::npos;
         at = body.find("</TR>\r\n", at))
        body.erase(at + 5, 2);
    CStockInfo* stock = Add("MSFT");
    Parse(server, {stock}, false, SplitFor(server, Answer(body)));
    ExpectFields(*stock, q,
                 kCore | kOpen | kBid | kAsk | kBidSize | kAskSize | kYearHigh | kYearLow |
                     kDividend | kYield,
                 "", "one line");
}

TEST_F(PageParseTest, ScanningRulesOfTheKeywordReader) {
    // Keyword lines are 1 to 9, behind the status line at 0; the offsets and line numbers expected
    // below depend on this order.
    const CPageLines lines(std::vector<std::string>{
        "HTTP/1.0 200 OK",
        "Change - <font color=red>0.50</font>",
        "Drop -&nbsp;1.25",
        "Bid -",
        "Price .75",
        "Range 12.50 - 30.25",
        "Volume 1,234,500",
        "Comma 1,5",
        "Word <b>nasdaq</b> NM",
        "Big 99999999999",
    });
    double v = 0;
    int32_t n = 0;
    // The dash stands before the font tag and the digits behind it, so the sign has to be carried
    // across the tag to give -0.5.
    EXPECT_TRUE(GetValueByKeyword(lines, 0, "Change", 0, v));
    EXPECT_DOUBLE_EQ(v, -0.5);
    // Here an HTML space entity lies between the dash and the digits, and the sign must survive
    // that as well.
    EXPECT_TRUE(GetValueByKeyword(lines, 0, "Drop", 0, v));
    EXPECT_DOUBLE_EQ(v, -1.25);
    // Set to a known value to show that a failed read leaves the caller's variable as it was.
    v = 7;
    EXPECT_FALSE(GetValueByKeyword(lines, 0, "Bid", 0, v, false));  // a lone dash: no quote
    EXPECT_DOUBLE_EQ(v, 7);
    EXPECT_TRUE(GetValueByKeyword(lines, 0, "Price", 0, v));
    EXPECT_DOUBLE_EQ(v, 0.75);
    // Skipping one '-' starts the reading behind the dash, so "12.50 - 30.25" gives 30.25, and the
    // skipped dash does not turn it negative. Without a skip the same line gives 12.5.
    EXPECT_TRUE(GetValueByKeyword(lines, 0, "Range", 0, v, false, 1, '-'));
    EXPECT_DOUBLE_EQ(v, 30.25);
    EXPECT_TRUE(GetValueByKeyword(lines, 0, "Range", 0, v, false));
    EXPECT_DOUBLE_EQ(v, 12.5);
    // Commas between digits are passed over by default: "1,234,500" gives 1234500.
    EXPECT_TRUE(GetValueByKeyword(lines, 0, "Volume", 0, v));
    EXPECT_DOUBLE_EQ(v, 1234500);
    // With the last argument false a comma ends the number, so "1,5" gives 1 and not 15.
    EXPECT_TRUE(GetValueByKeyword(lines, 0, "Comma", 0, v, true, 0, 0, false));
    EXPECT_DOUBLE_EQ(v, 1);
    // A huge skip count ends at the line end without looping on.
    EXPECT_FALSE(GetValueByKeyword(lines, 0, "Range", 0, v, false, 2000000000, '-'));
    // 99999999999 does not fit in 32 bits, so the integer form stops at the largest value,
    // 2147483647, instead of wrapping round.
    EXPECT_TRUE(GetValueByKeyword(lines, 0, "Big", 0, n));
    EXPECT_EQ(n, INT32_MAX);
    // An empty keyword finds no line, so nothing is read from the status line.
    EXPECT_FALSE(GetValueByKeyword(lines, 0, "", 0, v));
    // Offsets past either end of the page.
    EXPECT_FALSE(GetValueByKeyword(lines, 0, "Change", -2, v));
    EXPECT_FALSE(GetValueByKeyword(lines, 0, "Big", 1, v));
    std::string word;
    // The word is taken from behind the opening tag and ends at the closing one, so "NM" is not
    // part of it.
    EXPECT_TRUE(GetStringByKeyword(lines, 0, "Word", 0, word));
    EXPECT_EQ(word, "nasdaq");
    size_t pos = 0;
    EXPECT_EQ(CLedgerwickDoc::FindLine(lines, 3, "Change", pos), -1);
    // A negative start counts as the top of the page. The position returned is the one just behind
    // the match: "Change" begins at 0 and is 6 long, hence 6.
    EXPECT_EQ(CLedgerwickDoc::FindLine(lines, -5, "change", pos, false), 1);
    EXPECT_EQ(pos, 6u);
    EXPECT_TRUE(CLedgerwickDoc::LineContains(lines, 1, "BID", 2, false));
    EXPECT_FALSE(CLedgerwickDoc::LineContains(lines, 1, "Bid", 20, true));
    EXPECT_FALSE(CLedgerwickDoc::LineContains(lines, 1, "", 0, true));
}

TEST_F(PageParseTest, FailedReadsNamesAndPriceOnlyFunds) {
    CServerInfo server = Builtin(8);
    const SimQuote q = quotesim::DefaultQuotes()[0];
    CStockInfo* stock = Add("IBM");
    // A name already present is kept even though the page shows another. The exchange checked
    // below was empty and is filled in, which proves that the page was read.
    stock->m_strName = "My own name";
    const std::string body = quotesim::BuildPageBody(Layout::kYahoo, {"IBM"}, {&q}, false);
    Parse(server, {stock}, false, SplitFor(server, Answer(body)));
    EXPECT_EQ(stock->m_strName, "My own name");
    EXPECT_EQ(stock->m_strExchange, "NYSE");

    // Three failed reads: the third marks the security unknown; a later success clears
    // the mark but not the count.
    const CPageLines empty(SplitQuoteAnswer(Answer("<html>nothing</html>"), false, false, false));
    for (int i = 0; i < 2; ++i)
        Parse(server, {stock}, false, empty);
    // Two failures in a row are not enough for the mark.
    EXPECT_FALSE(stock->m_bUnknown);
    Parse(server, {stock}, false, empty);
    EXPECT_TRUE(stock->m_bUnknown);
    Parse(server, {stock}, false, SplitFor(server, Answer(body)));
    EXPECT_FALSE(stock->m_bUnknown);
    // The count still stands at three after the success, so this single failure is enough to mark
    // the security again.
    Parse(server, {stock}, false, empty);
    EXPECT_TRUE(stock->m_bUnknown);

    // A fund on a record that reads the price and change only.
    CStockInfo* fund = Add("ABCDX");
    // Values other than 0, so that the checks at the end can tell clearing from never having been
    // set.
    fund->m_dOpen = fund->m_dBid = fund->m_dHigh = 5;
    // Each value stands two lines below its heading. The price cell begins with a time and the
    // change cell ends with a percentage, so 10.25 and -0.05 must be picked out from among other
    // numbers.
    const CPageLines page(SplitQuoteAnswer(
        Answer(
            "<tr><th>Net Asset Value</th></tr>\r\n<tr>\r\n<td>4:00PM &middot; <b>10.25</b></td>\r\n"
            "<tr><th>Change</th></tr>\r\n<tr>\r\n<td>-0.05 (-0.49%)</td>\r\n"),
        false, false, false));
    Parse(server, {fund}, false, page);
    EXPECT_DOUBLE_EQ(fund->m_dPrice, 10.25);
    EXPECT_DOUBLE_EQ(fund->m_dChange, -0.05);
    // Fields that this page does not give are reset to 0, so old values do not stay beside the new
    // price.
    EXPECT_EQ(fund->m_dOpen, 0);
    EXPECT_EQ(fund->m_dBid, 0);
    EXPECT_EQ(fund->m_dHigh, 0);
}

TEST_F(PageParseTest, SeeSymbolMarkerAndDatabaseError) {
    CServerInfo yahoo = Builtin(8);
    CStockInfo* stock = Add("QQQ");
    const CPageLines page(
        SplitQuoteAnswer(Answer("<b>QQQ</b>\r\n<td>Not valid. See Ticker Symbol QQQQ</td>\r\n"),
                         false, false, false));
    // Read as a batch of one. The security has no failed reads yet, so the mark after a single
    // page can only come from the "See Ticker Symbol" text, not from the limit of three.
    Parse(yahoo, {stock}, true, page);
    EXPECT_TRUE(stock->m_bUnknown);
    EXPECT_EQ(frame.m_statusTexts.back(), "Server can not find symbol 'QQQ'");

    CServerInfo pcq = Builtin(0);
    // Changed on the test's own copy, because the error text checked below names the server by
    // this address.
    pcq.m_strUrl = "delayed.test";
    CStockInfo* other = Add("KO");
    Parse(pcq, {other}, false,
          CPageLines(
              SplitQuoteAnswer(Answer("query failed with status 12\r\n"), false, false, false)));
    // A database error marks the security at once, again without waiting for three failed reads.
    EXPECT_TRUE(other->m_bUnknown);
    EXPECT_EQ(frame.m_statusTexts.back(), "Server delayed.test reported database error");
}

TEST_F(PageParseTest, AlertsRiseAndFallWithThePrice) {
    frame.m_settings.m_nAlertType = 1;
    CServerInfo server = Builtin(8);
    // A copy, so that its price can be changed between the two pages.
    SimQuote q = quotesim::DefaultQuotes()[0];
    CStockInfo* stock = Add("IBM");
    // The alert must be on after the first page, whose price reaches 112, and off after the
    // second, whose price of 100 is below it.
    stock->m_dUpperAlert = 112.0;
    Parse(server, {stock}, false,
          SplitFor(server, Answer(quotesim::BuildPageBody(Layout::kYahoo, {"IBM"}, {&q}, false))));
    EXPECT_TRUE(stock->m_bAlertActive);
    q.price = 100;
    Parse(server, {stock}, false,
          SplitFor(server, Answer(quotesim::BuildPageBody(Layout::kYahoo, {"IBM"}, {&q}, false))));
    EXPECT_FALSE(stock->m_bAlertActive);
    // The direction follows the fall from the price read before to 100.
    EXPECT_EQ(stock->m_nDirection, -1);
}
