// Answer pages of the local quote service, one layout per kind of quote service the
// program knows (the built-in server records), filled from a table of quotes.
//
// Header-only and plain C++ on purpose: the parsing tests of the model read the very
// pages that the service sends, without linking the service.
//
// A layout is a block template repeated once per security (a single answer is one
// block) between a head and a tail. Templates are lines separated by "\n" (sent as
// CR LF) holding placeholders such as {PRICE}.
#pragma once

#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quotesim {

// Turns stock quotes into the HTML bodies that quote services would send. BuildPageBody picks the
// templates of a layout through GetLayoutTemplates. For each known symbol it has QuoteFields turn
// the SimQuote into a map of ready-made texts, which FillTemplate puts in place of the braces, and
// it sets the blocks between head and tail. Number and time formatting happens in QuoteFields and
// its helpers, so templates hold names and no format rules. Nothing is shared between calls except
// the constant template table, and DefaultQuotes supplies hand-written quotes to fill pages with.
struct SimQuote {
    // Known quotes print this spelling, in page text and in link queries alike, whereas a
    // not-found entry prints the symbol as it was asked for.
    std::string symbol;
    std::string name;
    std::string exchange = "NYSE";
    // Nothing here derives one figure from another: price, change, percent and prevClose are
    // printed as given. Whoever fills or moves a quote has to keep them in step, for example price
    // = prevClose + change.
    double price = 0, change = 0, percent = 0, open = 0, prevClose = 0, high = 0, low = 0;
    double bid = 0, ask = 0, yearHigh = 0, yearLow = 0, pe = 0, eps = 0, dividend = 0;
    // Already a percentage: 1.07 means 1.07 %. Where a page shows the percent sign, the template
    // adds it, as it does for `percent`.
    double yield = 0;
    // A plain count, not thousands. {VOLC} prints it in full with commas and {VOLK} divides it by
    // 1000, so both come from this one field.
    int64_t volume = 0;
    // Plain counts as well. {BSIZE} and {ASIZE} print the first two unchanged, while {BSIZEK} and
    // {ASIZEK} print them divided by 1000, so 5000 shows as 5.
    int bidSize = 0, askSize = 0, lastSize = 0;
    // On the 24-hour clock. QuoteFields derives the 12-hour forms, so this default appears as
    // 4:01p, 4:01PM or 16:01 depending on the placeholder.
    int hour = 16, minute = 1;            // last trade time
    // Only the last two digits of the year are printed, so 97 and 1997 give the same page. The
    // default date reads 10/14/97.
    int month = 10, day = 14, year = 97;  // last trade date
};

// In this header the values serve as keys of the template table, so their order carries no
// meaning. A new enumerator needs an entry in that table, because the lookup in GetLayoutTemplates
// throws for a missing one.
enum class Layout {
    kPcQuote,       // single answers of the MarketSmart services
    kPcQuoteBatch,  // their batch answer: values at fixed offsets from a row
    kStockCenter,
    kSecurityApl,
    kCnn,
    kLombard,
    kQuoteForm,    // table cells on one line, split by the program
    kInvestments,  // one cell per line, regrouped by the program
    kYahoo,
    kEtradeDelayed,
    kSwissquote,
    kYahooUk,
    kDatek,
    kCanadian,
};

// The five texts of one layout. They are plain pointers to string literals, which live as long as
// the program, so nothing owns or frees them. Line breaks and cell order belong to the layout as
// much as the labels do, since some readers find values by their distance from a row; moving a
// "\n" changes what a parser sees.
struct LayoutTemplates {
    // Written once before the blocks. It is filled with an empty field map, so a placeholder put
    // here would reach the page with its braces; the same holds for `tail`.
    const char* head;
    // The one template that gets the full set of fields from QuoteFields. The same placeholder may
    // occur several times, as {NAME} does in the CNN block, and each occurrence is replaced.
    const char* block;
    const char* tail;
    // Here {SYM} is the only field supplied. Any other placeholder would stay in the page as
    // literal text.
    const char* notFoundBlock;  // a batch entry for an unknown symbol ({SYM})
    // A complete document of its own: BuildPageBody sends it without head and tail, and fills it
    // with no fields at all, not even the symbol.
    const char* notFoundPage;   // the body of a single answer for an unknown symbol
};

// clang-format off
inline const LayoutTemplates& GetLayoutTemplates(Layout layout) {
    // Built on the first call and then only read. C++ makes the initialisation of a local static
    // happen once even when several threads arrive together, so the reference handed out can be
    // used from different threads without a lock and stays valid until the program ends.
    static const std::map<Layout, LayoutTemplates> table = {
    {Layout::kPcQuote, {
        "<html><head><title>MarketSmart Quote</title></head><body>\n",
        "<p><a href=\"/bin/headlines?Query={SYM}\">{NAME}</a></p>\n<table>\n"
        "<tr><td>Last Sale</td>\n<td>{PRICE}</td></tr>\n"
        "<tr><td>Net Change</td>\n<td>{CHANGE}</td></tr>\n"
        "<tr><td>Percent Change</td>\n<td>{PCT}%</td></tr>\n"
        "<tr><td>Open</td>\n<td>{OPEN}</td></tr>\n"
        "<tr><td>Previous Close</td>\n<td>{PREV}</td></tr>\n"
        "<tr><td>High</td>\n<td>{HIGH}</td></tr>\n"
        "<tr><td>Low</td>\n<td>{LOW}</td></tr>\n"
        "<tr><td>Bid</td>\n<td>{BID}</td></tr>\n"
        "<tr><td>Ask</td>\n<td>{ASK}</td></tr>\n"
        "<tr><td>Size of Bid & Ask</td>\n<td>{BSIZE} x {ASIZE}</td></tr>\n"
        "<tr><td>Volume</td>\n<td>{VOLC}</td></tr>\n"
        "<tr><td>52 Week High</td>\n<td>{YHIGH}</td></tr>\n"
        "<tr><td>52 Week Low</td>\n<td>{YLOW}</td></tr>\n"
        "<tr><td>P/E Ratio</td>\n<td>{PE}</td></tr>\n"
        "<tr><td>Earnings per Share</td>\n<td>{EPS}</td></tr>\n"
        "<tr><td>Dividend Amount</td>\n<td>{DIV}</td></tr>\n"
        "<tr><td>Yield</td>\n<td>{YIELD}%</td></tr>\n"
        "<tr><td>Exchange</td>\n<td>{EXCH}</td></tr>\n"
        "<tr><td>Time of Last Sale</td>\n<td>{TIME}</td></tr>\n"
        "<tr><td>Size of Last Sale</td>\n<td>{LSIZE}</td></tr>\n</table>\n",
        "</body></html>\n",
        "",
        "<html><body><p>Bad Symbol Entered</p></body></html>\n"}},
    {Layout::kPcQuoteBatch, {
        "<html><body><table>\n",
        "<tr><td><a href=\"/cgi-bin/getquote.exe?TICKER={SYM}\">{NAME}</a></td>\n"
        "<td>{PRICE}</td>\n<td>{CHANGE}</td>\n<td>{TIME}</td>\n<td>{BID}</td>\n<td>{ASK}</td>\n"
        "<td>{BSIZE} x {ASIZE}</td>\n<td>{OPEN}</td>\n<td>{HIGH}</td>\n<td>{LOW}</td>\n"
        "<td>{VOLC}</td></tr>\n",
        "</table></body></html>\n",
        "<tr><td>{SYM}</td><td colspan=10>Symbol Not Found</td></tr>\n",
        "<html><body><p>Symbol Not Found</p></body></html>\n"}},
    {Layout::kStockCenter, {
        "<html><body>\n",
        "<p>Last trade at {TIME}</p>\n<h2>{NAME}</h2>\n<hr>\n<table>\n"
        "<tr><td>Symbol:</td><td>{SYM}</td></tr>\n"
        "<tr><td>Price:</td>\n<td>&nbsp;</td>\n<td>{PRICE}</td></tr>\n"
        "<tr><td>Change</td>\n<td>&nbsp;</td>\n<td>{CHANGE}</td></tr>\n"
        "<tr><td>Bid</td>\n<td>&nbsp;</td>\n<td>{BID}</td></tr>\n"
        "<tr><td>Ask</td>\n<td>&nbsp;</td>\n<td>{ASK}</td></tr>\n"
        "<tr><td>Volume</td>\n<td>&nbsp;</td>\n<td>{VOLC}</td></tr>\n"
        "<tr><td>High</td>\n<td>&nbsp;</td>\n<td>{HIGH}</td></tr>\n"
        "<tr><td>Low</td>\n<td>&nbsp;</td>\n<td>{LOW}</td></tr>\n"
        "<tr><td>52 Week High {YHIGH}</td></tr>\n"
        "<tr><td>52 Week Low {YLOW}</td></tr>\n"
        "<tr><td>P/E Ratio {PE}</td></tr>\n"
        "<tr><td>Exchange: {EXCH}</td></tr>\n</table>\n",
        "</body></html>\n",
        "",
        "<html><body><p>No quote for this symbol</p></body></html>\n"}},
    {Layout::kSecurityApl, {
        "<html><body>\n",
        "<b>{NAME}</b>\n<hr>\n<p>Quote for {SYM}</p>\n<table>\n<tr><td>Market</td></tr>\n"
        "<tr><td>{EXCH}</td></tr>\n"
        "<tr><td>Date/Time</td><td>{DATE} {TIME}</td></tr>\n"
        "<tr><td>&nbsp;</td></tr>\n"
        "<tr><td>Last Traded</td><td>{PRICE}</td></tr>\n"
        "<tr><td>$ Change</td><td>{CHANGE}</td></tr>\n"
        "<tr><td>% Change</td><td>{PCT}%</td></tr>\n"
        "<tr><td>Open</td><td>{OPEN}</td></tr>\n"
        "<tr><td>Previous Close</td><td>{PREV}</td></tr>\n"
        "<tr><td>Bid</td><td>{BID}</td></tr>\n"
        "<tr><td>Ask</td><td>{ASK}</td></tr>\n"
        "<tr><td>Volume (000)</td><td>{VOLK}</td></tr>\n"
        "<tr><td>Day High</td><td>{HIGH}</td></tr>\n"
        "<tr><td>Day Low</td><td>{LOW}</td></tr>\n"
        "<tr><td>52 Week High</td><td>{YHIGH}</td></tr>\n"
        "<tr><td>52 Week Low</td><td>{YLOW}</td></tr>\n"
        "<tr><td>P/E Ratio</td><td>{PE}</td></tr>\n"
        "<tr><td>EPS</td><td>{EPS}</td></tr>\n"
        "<tr><td>Annual Div</td><td>{DIV}</td></tr>\n</table>\n",
        "</body></html>\n",
        "",
        "<html><body><p>Invalid Symbol for this server</p></body></html>\n"}},
    {Layout::kCnn, {
        "<html><body><table>\n",
        "<tr><td>{NAME}</td></tr>\n"
        "<tr><td>Size</td><td>{LSIZE}</td></tr>\n"
        "<tr><td>{NAME} ({EXCH}:{SYM})</td></tr>\n"
        "<tr><td>{EXCH}</td></tr>\n"
        "<tr><td>&nbsp;</td></tr>\n"
        "<tr><td>Date</td><td>{DATE}</td></tr>\n"
        "<tr><td>{NAME}</td></tr>\n"
        "<tr><td>Last</td><td>{PRICE}</td></tr>\n"
        "<tr><td>Change</td><td>{CHANGE}</td></tr>\n"
        "<tr><td>Time</td><td>{TIME}</td></tr>\n"
        "<tr><td>Today's open</td><td>{OPEN}</td></tr>\n"
        "<tr><td>Previous Close</td><td>{PREV}</td></tr>\n"
        "<tr><td>Today's high</td><td>{HIGH}</td></tr>\n"
        "<tr><td>Today's low</td><td>{LOW}</td></tr>\n"
        "<tr><td>Bid</td><td>{BID}</td></tr>\n"
        "<tr><td>Ask</td><td>{ASK}</td></tr>\n"
        "<tr><td>Volume</td><td>{VOLC}</td></tr>\n"
        "<tr><td>52 week high</td><td>{YHIGH}</td></tr>\n"
        "<tr><td>52 week low</td><td>{YLOW}</td></tr>\n"
        "<tr><td>P/E Ratio</td><td>{PE}</td></tr>\n"
        "<tr><td>Earnings per share</td><td>{EPS}</td></tr>\n"
        "<tr><td>Dividend per share</td><td>{DIV}</td></tr>\n",
        "</table></body></html>\n",
        "<tr><td>{SYM}: Symbol not available</td></tr>\n",
        "<html><body><p>Symbol not available</p></body></html>\n"}},
    {Layout::kLombard, {
        "<html><body><table>\n",
        "<tr><td colspan=2><b>{NAME}</b></td></tr>\n<tr><th>Quote</th></tr>\n"
        "<tr><td>Last</td>\n<td>{PRICE}</td></tr>\n"
        "<tr><td>Change</td>\n<td>{CHANGE}</td></tr>\n"
        "<tr><td>% Change</td>\n<td>{PCT}</td></tr>\n"
        "<tr><td>Open</td>\n<td>{OPEN}</td></tr>\n"
        "<tr><td>Open Interest</td>\n<td>0</td></tr>\n"
        "<tr><td>Prev. Close</td>\n<td>{PREV}</td></tr>\n"
        "<tr><td>Bid</td>\n<td>{BID}</td></tr>\n"
        "<tr><td>Ask</td>\n<td>{ASK}</td></tr>\n"
        "<tr><td>Bid Size</td>\n<td>{BSIZE}</td></tr>\n"
        "<tr><td>Ask Size</td>\n<td>{ASIZE}</td></tr>\n"
        "<tr><td>Volume</td>\n<td>{VOLC}</td></tr>\n"
        "<tr><td>Day High</td>\n<td>{HIGH}</td></tr>\n"
        "<tr><td>Day Low</td>\n<td>{LOW}</td></tr>\n"
        "<tr><td>52 Week High {YHIGH}</td></tr>\n"
        "<tr><td>52 Week Low {YLOW}</td></tr>\n"
        "<tr><td>P/E Ratio</td>\n<td>{PE}</td></tr>\n"
        "<tr><td>Exchange</td>\n<td>{EXCH}</td></tr>\n"
        "<tr><td>Date/Time</td>\n<td>{DATE} {TIME}</td></tr>\n"
        "<tr><td>Last Size</td>\n<td>{LSIZE}</td></tr>\n",
        "</table></body></html>\n",
        "",
        "<html><body><p>The symbol you entered was not found</p></body></html>\n"}},
    {Layout::kQuoteForm, {
        "<HTML><BODY>\n",
        "<TABLE><TR><TD>Quick Quotes</TD><TD>{TIME}</TD><TD>{OPEN}</TD><TD>{HIGH}</TD>"
        "<TD>{LOW}</TD><TD>{PRICE}</TD><TD>{CHANGE}</TD><TD>{VOLC}</TD></TR>\n"
        "<TR><TD># of Ticks</TD><TD>{EXCH}</TD><TD>312</TD><TD>&nbsp;</TD><TD>{BID}</TD>"
        "<TD>{ASK}</TD></TR>\n"
        "<TR><TD>Fundamentals</TD><TD>&nbsp;</TD><TD><A HREF=/news>{NAME}</A> {EPS}</TD>"
        "<TD>{PE}</TD><TD>{DIV}</TD><TD>{YHIGH} - {YLOW}</TD></TR></TABLE>\n",
        "</BODY></HTML>\n",
        "",
        "<HTML><BODY><P>This symbol is not available</P></BODY></HTML>\n"}},
    {Layout::kInvestments, {
        "<html><body>\n",
        "<b>{NAME}</b><br>({SYM})\n<p>last trade: {DATE} {TIME}</p>\n<table>\n"
        "<tr><td>Last Trade</td><td>{PRICE}</td></tr>\n"
        "<tr><td>Change</td><td>{CHANGE} ({PCT}%)</td></tr>\n"
        "<tr><td>Open</td><td>{OPEN}</td></tr>\n"
        "<tr><td>Prev Close</td><td>{PREV}</td></tr>\n"
        "<tr><td>Bid</td><td>{BID}</td></tr>\n"
        "<tr><td>Ask</td><td>{ASK}</td></tr>\n"
        "<tr><td>Volume</td><td>{VOLC}</td></tr>\n"
        "<tr><td>Day's Range</td><td>{LOW} - {HIGH}</td></tr>\n"
        "<tr><td>52-wk Range</td><td>{YLOW} - {YHIGH}</td></tr>\n"
        "<tr><td>P/E</td><td>{PE}</td></tr>\n"
        "<tr><td>Div/Shr</td><td>{DIV}</td></tr>\n"
        "<tr><td>Yield</td><td>{YIELD}%</td></tr>\n"
        "<tr><td>Market</td><td>{EXCH}</td></tr>\n</table>\n",
        "</body></html>\n",
        "",
        "<html><body><p>Symbol not found</p></body></html>\n"}},
    {Layout::kYahoo, {
        "<html><body>\n",
        "<p><strong>{NAME}</strong> ({EXCH}:{SYM})</p>\n<b>{NAME}</b>\n"
        "<a href=\"/q/h?s={SYM}\">News</a>\n<b>{NAME}</b>\n<table>\n<tr><td>&nbsp;</td></tr>\n"
        "<tr><th>Last Trade</th></tr>\n<tr>\n<td>{TIMEU} &middot; <b>{PRICE}</b></td></tr>\n"
        "<tr><th>Change</th></tr>\n<tr>\n<td>{CHANGE} ({PCT}%)</td></tr>\n"
        "<tr><th>Prev Close</th></tr>\n<tr>\n<td>{PREV}</td></tr>\n"
        "<tr><th>Open</th></tr>\n<tr>\n<td>{OPEN}</td></tr>\n"
        "<tr><th>Bid</th></tr>\n<tr>\n<td>{BID}</td></tr>\n"
        "<tr><th>Ask</th></tr>\n<tr>\n<td>{ASK}</td></tr>\n"
        "<tr><th>Day's Range</th></tr>\n<tr>\n<td>{LOW} - {HIGH}</td></tr>\n"
        "<tr><th>52-week Range</th></tr>\n<tr>\n<td>{YLOW} - {YHIGH}</td></tr>\n"
        "<tr><th>Volume</th></tr>\n<tr>\n<td>{VOLC}</td></tr>\n"
        "<tr><th>P/E</th></tr>\n<tr>\n<td>{PE}</td></tr>\n"
        "<tr><th>Earn/Shr</th></tr>\n<tr>\n<td>{EPS}</td></tr>\n"
        "<tr><th>Div/Shr</th></tr>\n<tr>\n<td>{DIV}</td></tr>\n"
        "<tr><th>Yield</th></tr>\n<td>{YIELD}%</td></tr>\n</table>\n",
        "</body></html>\n",
        "<p>{SYM}: No such ticker symbol. <a href=\"/lookup?SEARCH={SYM}\">Look up</a></p>\n",
        "<html><body><p>No such ticker symbol.</p></body></html>\n"}},
    {Layout::kEtradeDelayed, {
        "<HTML><BODY><TABLE>\n",
        "<TR><TD ALIGN=CENTER COLSPAN=8>{NAME}</TD></TR>\n"
        "<TR><TD>Price:</TD>\n<TD>{PRICE}</TD></TR>\n"
        "<TR><TD>Change:</TD>\n<TD>{CHANGE}</TD></TR>\n"
        "<TR><TD>Open:</TD>\n<TD>{OPEN}</TD></TR>\n"
        "<TR><TD>Prev. Close:</TD>\n<TD>{PREV}</TD></TR>\n"
        "<TR><TD>Bid:</TD>\n<TD>{BID}</TD></TR>\n"
        "<TR><TD>Ask:</TD>\n<TD>{ASK}</TD></TR>\n"
        "<TR><TD>Volume:</TD>\n<TD>{VOLC}</TD></TR>\n"
        "<TR><TD>High:</TD>\n<TD>{HIGH}</TD></TR>\n"
        "<TR><TD>Low:</TD>\n<TD>{LOW}</TD></TR>\n"
        "<TR><TD>52-Week High:</TD><TD>03/12/97; {YHIGH}</TD></TR>\n"
        "<TR><TD>52-Week Low:</TD><TD>08/01/97; {YLOW}</TD></TR>\n"
        "<TR><TD>P/E Ratio:</TD>\n<TD>{PE}</TD></TR>\n"
        "<TR><TD>Earnings:</TD>\n<TD>{EPS}</TD></TR>\n"
        "<TR><TD>Yield:</TD>\n<TD>{YIELD}</TD></TR>\n"
        "<TR><TD>Exchange:</TD>\n<TD>{EXCH}</TD></TR>\n",
        "</TABLE></BODY></HTML>\n",
        "",
        "<HTML><BODY><P>No quote</P></BODY></HTML>\n"}},
    {Layout::kSwissquote, {
        "<html><body>\n",
        "<h3>{NAME}</h3> <i>({SYM})</i>\n<table>\n"
        "<tr><th>Last</th>\n<th>Change</th>\n<th>Today's open</th>\n<th>Prev. close</th>\n"
        "<th>Bid</th>\n<th>Ask</th></tr>\n"
        "<tr><td>{PRICE}</td>\n<td>{CHANGE}</td>\n<td>{OPEN}</td>\n<td>{PREV}</td>\n"
        "<td>{BID}</td>\n<td>{ASK}</td></tr>\n"
        "<tr><th>Bid Size</th>\n<th>Ask Size</th>\n<th>Volume</th>\n<th>Today's high</th>\n"
        "<th>Today's low</th>\n<th>Time</th></tr>\n"
        "<tr><td>{BSIZE}</td>\n<td>{ASIZE}</td>\n<td>{VOLC}</td>\n<td>{HIGH}</td>\n"
        "<td>{LOW}</td>\n<td>{TIME24}</td></tr>\n"
        "<tr><th>Year's High</th>\n<th>Year's Low</th>\n<th>Dividend</th>\n<th>&nbsp;</th>\n"
        "<th>&nbsp;</th>\n<th>&nbsp;</th></tr>\n"
        "<tr><td>{YHIGH}</td>\n<td>{YLOW}</td>\n<td>{DIV}</td>\n<td>&nbsp;</td>\n"
        "<td>&nbsp;</td>\n<td>&nbsp;</td></tr>\n</table>\n"
        "<p>P/E Ratio {PE}</p>\n<p>Exchange: {EXCH}</p>\n",
        "</body></html>\n",
        "",
        "<html><body><p>Unknown security</p></body></html>\n"}},
    {Layout::kYahooUk, {
        "<html><body>\n",
        "<p>({SYM})</p>\n<p><strong>{NAME}</strong> ({EXCH}:{SYM})</p>\n<b>{NAME}</b>\n"
        "<b>{NAME}</b>\n<table>\n<tr><td>&nbsp;</td></tr>\n"
        "<tr><th>Last Trade</th></tr>\n<tr>\n<td>{TIMEU} &middot; <b>{PRICE}</b></td></tr>\n"
        "<tr><th>Change</th></tr>\n<tr>\n<td>{CHANGE} ({PCT}%)</td></tr>\n"
        "<tr><th>Prev Close</th></tr>\n<tr>\n<td>{PREV}</td></tr>\n"
        "<tr><th>Open</th></tr>\n<tr>\n<td>{OPEN}</td></tr>\n"
        "<tr><th>Bid</th></tr>\n<tr>\n<td>{BID}</td></tr>\n"
        "<tr><th>Ask</th></tr>\n<tr>\n<td>{ASK}</td></tr>\n"
        "<tr><th>Day's Range</th></tr>\n<tr>\n<td>{LOW} - {HIGH}</td></tr>\n"
        "<tr><th>52-week Range</th></tr>\n<tr>\n<td>{YLOW} - {YHIGH}</td></tr>\n"
        "<tr><th>Volume</th></tr>\n<tr>\n<td>{VOLC}</td></tr>\n"
        "<tr><th>P/E</th></tr>\n<tr>\n<td>{PE}</td></tr>\n"
        "<tr><th>Earn/Shr</th></tr>\n<tr>\n<td>{EPS}</td></tr>\n"
        "<tr><th>Div/Shr</th></tr>\n<tr>\n<td>{DIV}</td></tr>\n"
        "<tr><th>Yield</th></tr>\n<td>{YIELD}%</td></tr>\n</table>\n",
        "</body></html>\n",
        "<p>{SYM}: No such ticker symbol. <a href=\"/lookup?search={SYM}\">Look up</a></p>\n",
        "<html><body><p>No such ticker symbol.</p></body></html>\n"}},
    {Layout::kDatek, {
        "<HTML><BODY><TABLE>\n",
        "<TR><TD NOWRAP ALIGN=center><FONT SIZE=-1><B>{SYM}</B></FONT></TD>\n"
        "<TD NOWRAP><FONT SIZE=-1>{BID}</FONT></TD>\n"
        "<TD NOWRAP><FONT SIZE=-1>{ASK}</FONT></TD>\n"
        "<TD NOWRAP><FONT SIZE=-1>{PRICE}</FONT></TD>\n"
        "<TD NOWRAP><FONT SIZE=-1>{CHANGE}</FONT></TD>\n"
        "<TD NOWRAP><FONT SIZE=-1>{HIGH}</FONT></TD>\n"
        "<TD NOWRAP><FONT SIZE=-1>{LOW}</FONT></TD>\n"
        "<TD NOWRAP><FONT SIZE=-1>{VOLC}</FONT></TD></TR>\n",
        "</TABLE></BODY></HTML>\n",
        "<TR><TD>{SYM}</TD><TD><B>--not--</B></TD></TR>\n",
        "<HTML><BODY><P><B>--not--</B></P></BODY></HTML>\n"}},
    {Layout::kCanadian, {
        "<HTML><BODY><TABLE>\n",
        "<TR><TD>{NAME}</TD></TR>\n<TR><TD>&nbsp;</TD></TR>\n<TR><TD>&nbsp;</TD></TR>\n"
        "<TR><TD><A HREF=/sw/quote.dbm?what=cdetail&symbol={SYM}>{SYM}</A></TD>"
        "<TD>{BSIZEK}</TD><TD>{BID}-{ASK}</TD><TD>{ASIZEK}</TD><TD>{PRICE}</TD>"
        "<TD>{CHANGE}</TD><TD>{PCT}%</TD><TD>{VOLK}</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>"
        "<TD>{OPEN}-{LOW}-{HIGH}</TD><TD>{YLOW}-{YHIGH}</TD><TD>{TIME}</TD></TR>\n"
        "<TR><TD>Annual dividend/share</TD><TD>&nbsp;</TD><TD>{DIV}</TD></TR>\n"
        "<TR><TD>Annual dividend yield</TD><TD>&nbsp;</TD><TD>{YIELD}</TD></TR>\n",
        "</TABLE></BODY></HTML>\n",
        "<TR><TD>{SYM}</TD><TD><B>--not--</B></TD></TR>\n",
        "<HTML><BODY><P><B>--not--</B></P></BODY></HTML>\n"}},
    };
    // at() rather than operator[]: the map is const, and a layout without an entry raises
    // std::out_of_range instead of yielding null template pointers.
    return table.at(layout);
}
// clang-format on

// A number as the pages show it: fixed with `decimals` places, C locale.
inline std::string FormatFixed(double value, int decimals = 2) {
    // Unlike printf, to_chars ignores the process locale, so the decimal separator is a point even
    // if the host program has set a locale that uses a comma. A positive value gets no plus sign:
    // 1.25 gives "1.25", 113.1 gives "113.10" and -0.75 gives "-0.75".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating NUL; r.ptr marks the end of the text, so the length has to
    // come from it.
    return std::string(buf, r.ptr);
}

// Shortest exact form (1234.5, 20500, 0.25).
inline std::string FormatShort(double value) {
    // Without a precision, to_chars writes just enough digits to read back the same double. No
    // zeros are added at the end, so 5000 / 1000.0 gives "5" and 1234500 / 1000.0 gives "1234.5".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Groups digits with commas by hand, independent of the locale: 1234500 becomes "1,234,500", and 0
// stays "0".
inline std::string FormatThousands(int64_t value) {
    // The sign is set aside while grouping, so that it is not counted as a digit; otherwise
    // -123456 would come out as "-,123,456".
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in front of a digit when the digits still to come, this one included, form
        // whole groups of three. For the seven digits of 1234500 that is at i = 1 (six left) and i
        // = 4 (three left). The test i > 0 keeps a number such as 123456 from starting with a
        // comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

// Pads to at least two digits, for values from 0 up: 1 gives "01" and 58 stays "58". Longer
// numbers are not cut, which is why the year is reduced to two digits before it comes here.
inline std::string Pad2(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// The placeholders of a block, filled from a quote.
inline std::map<std::string, std::string> QuoteFields(const SimQuote& q) {
    // Midnight and noon both have remainder 0 and must read 12, not 0. Hour 16 gives 4, hour 0
    // gives 12 and hour 12 gives 12.
    const int h12 = q.hour % 12 == 0 ? 12 : q.hour % 12;
    // Taken from the 24-hour value, because h12 no longer tells noon from midnight: 12:30 becomes
    // 12:30p and 0:30 becomes 12:30a.
    const bool pm = q.hour >= 12;
    // The keys are the names between the braces, without the braces, and are case-sensitive. Every
    // value is formatted whether or not the layout uses it, so a block may take any of them.
    // Padding differs by part: minute, day and year have two digits, hour and month do not, so
    // 9:05 on 3 January 1997 gives "9:05a" and "1/03/97". Zero figures print as "0.00", not as
    // blanks.
    return {
        {"SYM", q.symbol},
        {"NAME", q.name},
        {"EXCH", q.exchange},
        {"PRICE", FormatFixed(q.price)},
        {"CHANGE", FormatFixed(q.change)},
        {"PCT", FormatFixed(q.percent)},
        {"OPEN", FormatFixed(q.open)},
        {"PREV", FormatFixed(q.prevClose)},
        {"HIGH", FormatFixed(q.high)},
        {"LOW", FormatFixed(q.low)},
        {"BID", FormatFixed(q.bid)},
        {"ASK", FormatFixed(q.ask)},
        {"BSIZE", std::to_string(q.bidSize)},
        {"ASIZE", std::to_string(q.askSize)},
        {"BSIZEK", FormatShort(q.bidSize / 1000.0)},
        {"ASIZEK", FormatShort(q.askSize / 1000.0)},
        {"VOLC", FormatThousands(q.volume)},
        {"VOLK", FormatShort(static_cast<double>(q.volume) / 1000.0)},
        {"YHIGH", FormatFixed(q.yearHigh)},
        {"YLOW", FormatFixed(q.yearLow)},
        {"PE", FormatFixed(q.pe)},
        {"EPS", FormatFixed(q.eps)},
        {"DIV", FormatFixed(q.dividend)},
        {"YIELD", FormatFixed(q.yield)},
        {"LSIZE", std::to_string(q.lastSize)},
        {"TIME", std::to_string(h12) + ":" + Pad2(q.minute) + (pm ? "p" : "a")},
        {"TIMEU", std::to_string(h12) + ":" + Pad2(q.minute) + (pm ? "PM" : "AM")},
        {"TIME24", std::to_string(q.hour) + ":" + Pad2(q.minute)},
        {"DATE", std::to_string(q.month) + "/" + Pad2(q.day) + "/" + Pad2(q.year % 100)},
    };
}

// Replaces every {KEY} of the template; "\n" becomes CR LF.
inline std::string FillTemplate(std::string_view tmpl,
                                const std::map<std::string, std::string>& fields) {
    std::string out;
    // A guess that saves reallocations while the values go in, not a limit; the string still grows
    // when the fields need more room.
    out.reserve(tmpl.size() + 256);
    for (size_t i = 0; i < tmpl.size(); ++i) {
        const char c = tmpl[i];
        // Only newlines of the template are converted. A field's text is appended whole further
        // down, so a newline inside a value would pass unchanged.
        if (c == '\n') {
            out += "\r\n";
            continue;
        }
        if (c == '{') {
            // The key runs to the nearest closing brace. When there is none, the opening brace
            // counts as ordinary text and is copied.
            const size_t end = tmpl.find('}', i);
            if (end != std::string_view::npos) {
                // The map compares std::string keys and has no transparent comparator, so the view
                // must be copied into a string before the lookup.
                auto it = fields.find(std::string(tmpl.substr(i + 1, end - i - 1)));
                if (it != fields.end()) {
                    out += it->second;
                    // Jumps to the closing brace, and the loop's ++i then steps past it. The
                    // inserted value is never scanned again, so a company name that contains
                    // "{SYM}" would appear literally and cannot set off further replacements.
                    i = end;
                    continue;
                }
            }
        }
        // Ordinary characters end up here, and so does the brace of an unknown key. Only that one
        // character is copied and the scan goes on right behind it, so an unknown key stays
        // visible in the page, and in "{X{SYM}" the inner placeholder is still filled.
        out += c;
    }
    return out;
}

// The body of an answer: one block per known quote, in the order asked, and the
// not-found entry of the layout for each unknown symbol (`quotes[i]` null). A single
// answer for an unknown symbol is the layout's not-found page.
inline std::string BuildPageBody(Layout layout, const std::vector<std::string>& symbols,
                                 const std::vector<const SimQuote*>& quotes, bool batch) {
    const LayoutTemplates& t = GetLayoutTemplates(layout);
    // The empty check has to come first, since quotes[0] does not exist in an empty vector. Only
    // the first quote decides for a single answer. A batch never takes this path: even with every
    // symbol unknown it keeps its head and tail.
    if (!batch && (quotes.empty() || quotes[0] == nullptr))
        return FillTemplate(t.notFoundPage, {});
    std::string body = FillTemplate(t.head, {});
    // Driven by the symbols, not the quotes, so each requested symbol is visited once and in
    // order, and one asked for twice is handled twice. Single answers run through the same loop,
    // normally with one symbol.
    for (size_t i = 0; i < symbols.size(); ++i) {
        // The two vectors run in parallel. If `quotes` is the shorter one, the symbols beyond its
        // end count as unknown instead of being read out of range. The pointers are only borrowed
        // and must stay valid during the call.
        if (i < quotes.size() && quotes[i] != nullptr) {
            body += FillTemplate(t.block, QuoteFields(*quotes[i]));
        } else {
            // With no quote to read from, the symbol as requested is all that can be shown.
            body += FillTemplate(t.notFoundBlock, {{"SYM", symbols[i]}});
        }
    }
    body += FillTemplate(t.tail, {});
    return body;
}

// The fixed quotes that tests rely on. Symbols are chosen so that none is the start
// of another (batch locators match by substring).
inline std::vector<SimQuote> DefaultQuotes() {
    // This quote leaves the time and date at their defaults, so its pages show 4:01p and 10/14/97.
    // Parsing tests that compare against these values depend on them as much as on the figures set
    // below.
    SimQuote ibm;
    ibm.symbol = "IBM";
    ibm.name = "Intl Business Machines";
    ibm.exchange = "NYSE";
    ibm.price = 112.25;
    // A fall, so the pages carry a minus sign here. The figures agree: 113.00 - 0.75 = 112.25, and
    // -0.75 / 113.00 is -0.66 %.
    ibm.change = -0.75;
    ibm.percent = -0.66;
    ibm.open = 113.10;
    ibm.prevClose = 113.00;
    ibm.high = 113.50;
    ibm.low = 111.75;
    ibm.bid = 112.20;
    ibm.ask = 112.30;
    ibm.bidSize = 5000;
    ibm.askSize = 3000;
    // Not a round thousand on purpose of coverage: it prints as 1,234,500 with commas and as
    // 1234.5 in thousands, so a reader of {VOLK} has to accept a fraction.
    ibm.volume = 1234500;
    ibm.yearHigh = 139.00;
    ibm.yearLow = 83.50;
    // Entered by hand, not computed: 112.25 / 5.25 would be 21.38. A check should compare with
    // this field and not with a quotient.
    ibm.pe = 21.40;
    ibm.eps = 5.25;
    ibm.dividend = 1.20;
    ibm.yield = 1.07;
    ibm.lastSize = 200;

    SimQuote msft;
    msft.symbol = "MSFT";
    msft.name = "Microsoft Corp";
    msft.exchange = "NASDAQ";
    msft.price = 130.50;
    // A rise, printed as 1.25 without a plus sign. It agrees with the other figures: 129.25 + 1.25
    // = 130.50, and 1.25 / 129.25 is 0.97 %.
    msft.change = 1.25;
    msft.percent = 0.97;
    msft.open = 129.50;
    msft.prevClose = 129.25;
    msft.high = 131.00;
    msft.low = 129.00;
    msft.bid = 130.45;
    msft.ask = 130.55;
    msft.bidSize = 1000;
    msft.askSize = 2000;
    // Prints as 20,500,000 with commas and as 20500 in thousands, with no decimal point in either.
    msft.volume = 20500000;
    msft.yearHigh = 150.75;
    msft.yearLow = 80.25;
    msft.pe = 50.10;
    msft.eps = 2.60;
    // A security that pays nothing: dividend and yield print as 0.00, so the cells are present and
    // hold a number.
    msft.dividend = 0;
    msft.yield = 0;
    msft.lastSize = 500;
    // An afternoon time before 16:00, shown as 3:58p, 3:58PM or 15:58.
    msft.hour = 15;
    msft.minute = 58;

    SimQuote ko;
    ko.symbol = "KO";
    ko.name = "Coca Cola Co";
    ko.exchange = "NYSE";
    ko.price = 67.75;
    // Consistent with the rest: 67.25 + 0.50 = 67.75, and 0.50 / 67.25 is 0.74 %. The open equals
    // the previous close here, so a parser that mixes up those two cells would go unnoticed with
    // this quote; the other two quotes tell them apart.
    ko.change = 0.50;
    ko.percent = 0.74;
    ko.open = 67.25;
    ko.prevClose = 67.25;
    ko.high = 68.00;
    ko.low = 67.00;
    ko.bid = 67.70;
    ko.ask = 67.80;
    ko.bidSize = 2000;
    ko.askSize = 4000;
    ko.volume = 3400000;
    ko.yearHigh = 72.50;
    ko.yearLow = 50.25;
    ko.pe = 40.20;
    ko.eps = 1.68;
    ko.dividend = 0.56;
    ko.yield = 0.83;
    ko.lastSize = 1000;
    // The one morning time of the set, giving 10:30a and 10:30AM, so the other branch of the am/pm
    // choice in QuoteFields is used too.
    ko.hour = 10;
    ko.minute = 30;
    // Returned by value, so each caller gets quotes of its own and may change prices without
    // affecting later calls.
    return {ibm, msft, ko};
}

}  // namespace quotesim
