// Symbol lookup requests and result pages.
#include "quotes/symbol_lookup.h"

#include <algorithm>

#include "document/doc_observer.h"
#include "document/history_file.h"
#include "document/ledgerwick_doc.h"
#include "document/settings.h"
#include "quotes/builtin_servers.h"
#include "quotes/checked_format.h"
#include "quotes/http_answer.h"

namespace {

// An input made up only of spaces, tabs and line ends gives an empty string, which the readers
// below take as "no symbol here".
std::string Trim(std::string_view text) {
    const size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos)
        return {};
    const size_t e = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(b, e - b + 1));
}

// Builds the whole built-in record just to take its name, so the comparisons in GetLookupExchanges
// follow the built-in list when a name there changes.
std::string BuiltinName(int32_t id) {
    CServerInfo s;
    BuildBuiltinServer(id, s);
    return s.m_strName;
}

// The first line at or after `start` holding `text` (exact); -1 when none.
int Find(const std::vector<std::string>& lines, int start, const std::string& text) {
    // An empty string is found at position 0 of every line, so without this check a keyword the
    // record leaves empty would match at once. Returning -1 lets callers treat an empty keyword as
    // "not on this page".
    if (text.empty())
        return -1;
    for (int i = std::max(start, 0); i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<size_t>(i)].find(text) != std::string::npos)
            return i;
    }
    return -1;
}

// The text after the first `key` in `line` up to the first `end` behind it.
std::string Between(const std::string& line, const std::string& key, const std::string& end) {
    // When `end` is empty or does not follow the key, the rest of the line is returned. With the
    // line "a=12&b", key "a=" and end "&", `from` is 2 and `to` is 4, which gives "12".
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size();
    const size_t to = end.empty() ? std::string::npos : line.find(end, from);
    return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Starts `LnO` lines from the first keyword line and cuts each line at fixed widths, symbol first
// and name behind it. The table has no end mark: a line shorter than both widths, a blank symbol
// or a blank name ends it.
void ReadFixedColumns(const std::vector<std::string>& lines, const CServerInfo& s,
                      CLookupPage& page) {
    const int found = Find(lines, 0, s.m_strLiK);
    if (found < 0)
        return;
    // A negative width becomes 0 before the cast, as it would otherwise turn into a huge unsigned
    // number.
    const size_t symbolWidth = static_cast<size_t>(std::max(s.m_nLsW, 0));
    const size_t nameWidth = static_cast<size_t>(std::max(s.m_nLnW, 0));
    for (int i = std::max(found + s.m_nLnO, 0); i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[static_cast<size_t>(i)];
        // Besides ending the table, this keeps the name's substr in range. Widths 8 and 20 need a
        // line of at least 28 characters.
        if (line.size() < symbolWidth + nameWidth)
            break;
        CLookupRow row;
        row.symbol = Trim(std::string_view(line).substr(0, symbolWidth));
        if (row.symbol.empty())
            break;
        row.name = Trim(std::string_view(line).substr(symbolWidth, nameWidth));
        // Stored before the name is tested, so a last row with a symbol but no name is kept, while
        // a row without a symbol is dropped.
        page.rows.push_back(row);
        if (row.name.empty())
            break;
    }
}

// Here the name comes before the symbol on the line, the reverse of ReadFixedColumns. The first
// line that is too short or does not give both tokens ends the table.
void ReadTokens(const std::vector<std::string>& lines, const CServerInfo& s, int exchangeIndex,
                CLookupPage& page) {
    const int found = Find(lines, 0, s.m_strLiK);
    if (found < 0)
        return;
    for (int i = std::max(found + s.m_nLnO, 0); i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[static_cast<size_t>(i)];
        if (line.size() < static_cast<size_t>(std::max(s.m_nLsW, 0)))
            break;
        size_t pos = 0;
        std::string skipped;
        // With the second entry of the exchange list selected, the lines carry one more token in
        // front, which is read and thrown away so that name and symbol line up.
        if (exchangeIndex == 1)
            CLedgerwickDoc::ExtractToken(line, pos, skipped);
        CLookupRow row;
        if (!CLedgerwickDoc::ExtractToken(line, pos, row.name) ||
            !CLedgerwickDoc::ExtractToken(line, pos, row.symbol))
            break;
        page.rows.push_back(row);
    }
}

// Takes at most one row from each line holding `LiK`, because the search goes on at the line after
// a hit; several entries on one line have to be split apart first. Unlike the other two readers it
// passes over lines that do not fit, and it is the one that fills in the page links.
void ReadKeywordEntries(const std::vector<std::string>& lines, const CServerInfo& s,
                        CLookupPage& page) {
    const int count = static_cast<int>(lines.size());
    int linkStart = 0;
    for (int i = 0;;) {
        const int at = Find(lines, i, s.m_strLiK);
        if (at < 0)
            break;
        i = at;
        const std::string& line = lines[static_cast<size_t>(at)];
        std::string candidate = line.substr(line.find(s.m_strLiK) + s.m_strLiK.size());
        // Without the end character in the line, the symbol runs to the end of the line.
        if (s.m_cLiT != 0) {
            const size_t end = candidate.find(s.m_cLiT);
            if (end != std::string::npos)
                candidate.resize(end);
        }
        // Keeps what follows the first `LiSU` character, provided something does: with "=",
        // "s=IBM" becomes "IBM", but "IBM=" stays whole. The cut at `LiT` comes first, so a
        // separator behind the end character has no effect.
        if (s.m_cLiSU != 0) {
            const size_t su = candidate.find(s.m_cLiSU);
            if (su != std::string::npos && su + 1 < candidate.size())
                candidate.erase(0, su + 1);
        }
        CLookupRow row;
        row.symbol = Trim(candidate);
        if (row.symbol.empty()) {
            i = at + 1;
            continue;
        }
        // The name's line: `LnO` lines away unless that is before the first line. A
        // line past the last one leaves the row without a name.
        int nameLine = at;
        if (s.m_nLnO != 0 && at + s.m_nLnO >= 0)
            nameLine = at + s.m_nLnO;
        if (nameLine < count) {
            const std::string& text = lines[static_cast<size_t>(nameLine)];
            size_t start = 0;
            if (!s.m_strLnK.empty()) {
                const size_t k = text.find(s.m_strLnK);
                // When the name keyword is missing, the search starts at the last character, so a
                // record with an end character gets an empty name instead of unrelated text.
                start = k == std::string::npos ? (text.empty() ? 0 : text.size() - 1)
                                               : k + s.m_strLnK.size();
            }
            std::string name;
            // A missing end character leaves the name empty, while for the symbol it means the
            // rest of the line.
            if (s.m_cLnT != 0) {
                const size_t end = text.find(s.m_cLnT, start);
                if (end != std::string::npos)
                    name = text.substr(start, end - start);
            } else {
                name = text.substr(std::min(start, text.size()));
            }
            if (s.m_cLnSC != 0) {
                const size_t sc = name.find(s.m_cLnSC);
                if (sc != std::string::npos)
                    name.erase(0, sc + 1);
            }
            name = Trim(name);
            // Drops one leading character and trims again, since a blank may follow it: "- Acme"
            // becomes " Acme" and then "Acme".
            if (s.m_nLnSF && !name.empty())
                name = Trim(name.substr(1));
            row.name = name;
        }
        page.rows.push_back(row);
        linkStart = at;
        i = at + 1;
    }
    // The first and last hits can be dropped by the record's flags. Each flag checks for an empty
    // list on its own, so a page with a single row and both flags set ends up with none.
    if (s.m_nLiDF && !page.rows.empty())
        page.rows.erase(page.rows.begin());
    if (s.m_nLiDL && !page.rows.empty())
        page.rows.pop_back();
    // The page links are looked for from the line of the last row found, or from the top when
    // there was none, so the same text above the entries is not taken for a link.
    const int prev = Find(lines, linkStart, s.m_strLprK);
    if (prev >= 0) {
        page.hasPrev = true;
        page.prevText = Between(lines[static_cast<size_t>(prev)], s.m_strLpruK, s.m_strLpruT);
    }
    const int next = Find(lines, linkStart, s.m_strLnxK);
    if (next >= 0) {
        page.hasNext = true;
        page.nextText = Between(lines[static_cast<size_t>(next)], s.m_strLnxuK, s.m_strLnxuT);
    }
}

// `tmpl` with its template text form-encoded and `value` put in as it is.
std::optional<std::string> FillSearch(const std::string& tmpl, const std::string& value) {
    CTemplateArgs args;
    std::optional<std::vector<std::string>> pieces =
        FormatTemplateAroundText(tmpl, kTemplateText, args);
    if (!pieces)
        return std::nullopt;
    std::string out;
    // Each piece of the template is encoded by itself and the value goes between them untouched.
    // The caller has already encoded the value, and encoding the joined string would encode it
    // twice.
    for (size_t i = 0; i < pieces->size(); ++i) {
        std::string piece = (*pieces)[i];
        UrlEncode(piece);
        if (i > 0)
            out += value;
        out += piece;
    }
    return out;
}

}  // namespace

// The order of the entries matters as well as their codes: the position of the selected one
// reaches ReadTokens as `exchangeIndex`. Names are compared exactly, so a renamed service gets no
// list.
std::vector<CLookupExchange> GetLookupExchanges(const CServerInfo& server) {
    if (!server.m_nExchangeChoice)
        return {};
    const std::string& n = server.m_strName;
    if (n == "Security APL") {
        return {{"Stocks", "US-STOCK"},
                {"Bonds", "US-BOND"},
                {"Canadian Stocks", "CA-STOCK"},
                {"Money Market Funds", "MMF"},
                {"Mutual Funds", "MUTUAL"}};
    }
    if (n == BuiltinName(6)) {
        return {{"New York Stock Exchange", "NYSE"}, {"NASDAQ Stock Market", "NASDAQ"},
                {"American Stock Exchange", "AMEX"}, {"Mutual Funds", "MUTUAL"},
                {"Money Market Funds", "MONEY"},     {"OTC Bulletin Board", "BB"},
                {"Indices and Indicators", "INDEX"}, {"Toronto Stock Exchange", "TSE"},
                {"Montreal Exchange", "ME"},         {"Vancouver Stock Exchange", "VSE"},
                {"Alberta Stock Exchange", "ASE"},   {"Canadian Over-the-Counter", "CANOTC"}};
    }
    if (n == "E*Trade Delayed") {
        return {{"Stocks", "STK"},
                {"Options", "OPTN"},
                {"Index", "INDX"},
                {"Mutual Funds", "MFND"},
                {"Money Market Funds", "MMKT"}};
    }
    if (n == "Yahoo! UK")
        return {{"All Exchanges", "*"}, {"London", "L"}, {"Paris", "P"}, {"Frankfurt", "F"}};
    // These codes are whole parameters, the first even two joined by "&", and BuildLookupRequest
    // hands them to the exchange template without calling UrlEncode on them.
    if (n == BuiltinName(14))
        return {{"Stocks", "what=equity&how=contains"}, {"Mutual Funds", "what=fund"}};
    return {};
}

std::optional<CLookupRequest> BuildLookupRequest(const CServerInfo& s, const std::string& company,
                                                 const CLookupExchange* exchange,
                                                 const CSettings& settings) {
    CLookupRequest r;
    r.host = s.m_strLurl;
    r.path = s.m_strLcgi;
    r.post = s.m_nLp != 0;
    r.secure = s.m_nSec != 0;
    std::optional<std::string> search = FillSearch(s.m_strLq, UrlEncodeValue(company));
    if (!search)
        return std::nullopt;
    if (s.m_nExchangeChoice && exchange != nullptr) {
        CTemplateArgs args;
        args.text = exchange->code;
        std::optional<std::string> text = FormatTemplate(s.m_strLex, kTemplateText, args);
        if (!text)
            return std::nullopt;
        // With `LexA` 0 the exchange joins the search text and travels with it, in the body of a
        // POST or in the query of a GET.
        if (s.m_nLexA == 0) {
            *search += "&" + *text;
        } else {
            r.query = *text;
        }
    }
    if (r.post) {
        r.body = *search;
    } else {
        r.query = *search;
    }
    if (s.m_nHKA)
        r.headers.push_back("Connection: Keep-Alive");
    if (s.m_nHH)
        r.headers.push_back("Host: " + s.m_strLurl);
    // The proxy needs the switch, a host and a positive port, which also makes the cast to
    // unsigned valid. Otherwise `proxyHost` stays empty and the proxy credentials are not sent
    // either.
    if (settings.m_nProxyEnabled && !settings.m_strProxyHost.empty() && settings.m_nProxyPort > 0) {
        r.proxyHost = settings.m_strProxyHost;
        r.proxyPort = static_cast<uint32_t>(settings.m_nProxyPort);
        if (!settings.m_strProxyCredentials.empty())
            r.headers.push_back("Proxy-Authorization: Basic " + settings.m_strProxyCredentials);
    }
    // The stored text follows "Basic " as it is, so it has to be in its encoded form already.
    if (!s.m_strCredentials.empty())
        r.headers.push_back("Authorization: Basic " + s.m_strCredentials);
    r.blankNul = s.m_nRrep != 0;
    return r;
}

// `request` comes in as the last search's and keeps its host, path, headers and proxy; the query,
// the body and `blankNul` are replaced. Both checks come before the first change, so a false
// answer leaves it as it was.
bool MakeLookupPageRequest(const CServerInfo& s, const std::string& pageText,
                           CLookupRequest& request) {
    if (pageText.empty())
        return false;
    CTemplateArgs args;
    args.text = pageText;
    std::optional<std::string> text = FormatTemplate(s.m_strLq, kTemplateText, args);
    if (!text)
        return false;
    if (s.m_nLp) {
        request.body = *text;
        // The unused part is cleared so that nothing from the earlier search is sent along with
        // the page's own text.
        request.query.clear();
    } else {
        request.query = *text;
        request.body.clear();
    }
    request.blankNul = s.m_nRrep != 0;
    return true;
}

// Works on its own copy of the lines because splitting changes them. The splits must come before
// the reader, which takes no more than one entry from a line. An unknown layout number gives an
// empty page without links.
CLookupPage ReadLookupPage(std::vector<std::string> lines, const CServerInfo& s,
                           int exchangeIndex) {
    CLookupPage page;
    if (s.m_nLsp)
        SplitLinesAtBreaks(lines);
    if (s.m_nLspT)
        SplitLinesAtCells(lines);
    switch (s.m_nLt) {
        case 0:
            ReadKeywordEntries(lines, s, page);
            break;
        case 1:
            ReadFixedColumns(lines, s, page);
            break;
        case 2:
            ReadTokens(lines, s, exchangeIndex, page);
            break;
        default:
            break;
    }
    return page;
}

std::vector<CStockInfo*> AddLookupRows(CLedgerwickDoc& doc, const std::vector<CLookupRow>& rows,
                                       int32_t serverId) {
    std::vector<CStockInfo*> added;
    for (const CLookupRow& row : rows) {
        CStockInfo* stock =
            doc.GetSymbol(doc.AddSymbolToCurrentCategory(row.symbol.substr(0, 299)));
        // A row that yields no security is skipped, so the result can be shorter than `rows` and
        // its positions need not match.
        if (stock == nullptr)
            continue;
        stock->m_strName = row.name.substr(0, 299);
        if (serverId >= 0)
            stock->m_nServerId = serverId;
        // A file name that is already set is kept, so a security with history stays with its own
        // file.
        if (stock->m_strIntradayFile.empty())
            stock->m_strIntradayFile = DefaultHistoryFileName(*stock);
        if (stock->m_strEndOfDayFile.empty())
            stock->m_strEndOfDayFile = DefaultHistoryFileName(*stock);
        // The views and the quote queue come last, when the name, service and file names are in
        // place.
        doc.UpdateAllViews(nullptr, kHintRow, stock);
        doc.QueueSymbol(stock);
        added.push_back(stock);
    }
    return added;
}
