// HTTP/1.0 request and answer text of the network clients.
#include "quotes/http_answer.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

#include "document/parse_helpers.h"

namespace {

// A fixed ASCII set, so the result does not depend on the C locale as isspace does. NUL is not a
// space here.
bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Bytes from 0x80 up are not alphanumeric here, so AppendEncoded writes them as %xx.
bool IsAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i]))
            return false;
    }
    return true;
}

// An empty needle is found at 0. The bound adds the needle size instead of subtracting it, so a
// needle longer than the text cannot wrap the unsigned arithmetic.
size_t FindNoCase(std::string_view text, std::string_view needle) {
    if (needle.empty())
        return 0;
    for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
        if (StartsWithNoCase(text.substr(i), needle))
            return i;
    }
    return std::string_view::npos;
}

// The result is a view into the caller's text, so it lives no longer than that text. A text of
// spaces only gives an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Appends one byte in form encoding: a space of any kind as '+', letters, digits and the bytes of
// keep unchanged, the rest as two lower-case hex digits.
void AppendEncoded(std::string& out, unsigned char c, std::string_view keep) {
    static const char kHex[] = "0123456789abcdef";
    if (IsSpace(c)) {
        out += '+';
    } else if (IsAlnum(c) ||
               (c != 0 && keep.find(static_cast<char>(c)) != std::string_view::npos)) {
        out += static_cast<char>(c);
    } else {
        out += '%';
        // The byte is unsigned, so both indexes stay within 0 to 15: 0xE4 gives 14 and 4, written
        // as "%e4".
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
}

// The value of a header line "Name: value" when its name is `name`.
bool HeaderLineValue(std::string_view line, std::string_view name, std::string& value) {
    // An empty name would be a prefix of every line, so it is refused here.
    if (name.empty() || !StartsWithNoCase(line, name))
        return false;
    std::string_view rest = line.substr(name.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    // The colon must follow the name, apart from blanks. This keeps "Content" from matching
    // "Content-Length: 5", where '-' comes next. The value is left untouched on failure.
    if (rest.empty() || rest.front() != ':')
        return false;
    value = std::string(Trim(rest.substr(1)));
    return true;
}

// HeaderLineValue looks for the colon behind the name itself, so a name that kept its own colon
// would match only a line with two of them.
std::string_view HeaderName(std::string_view name) {
    // Callers may pass "Location:" as well as "Location".
    if (!name.empty() && name.back() == ':')
        name.remove_suffix(1);
    return name;
}

bool IsStatusLine(std::string_view line) {
    return StartsWithNoCase(line, "HTTP/");
}

// With equal sizes the prefix test covers the whole text.
bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

}  // namespace

// Encodes in place a text that already has its query form: '=', '?' and '&' stay as separators.
// "A&B C" becomes "A&B+C". A single value that may hold such characters goes through
// UrlEncodeValue.
void UrlEncode(std::string& text) {
    std::string out;
    // Three bytes per input byte is the worst case, so the loop never has to reallocate.
    out.reserve(text.size() * 3);
    for (unsigned char c : text)
        AppendEncoded(out, c, ".-=?&");
    text.swap(out);
}

// Escapes the separators as well, so the value cannot break up the query it is put into: "A&B C"
// becomes "A%26B+C".
std::string UrlEncodeValue(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text)
        AppendEncoded(out, c, ".-");
    return out;
}

std::string BuildHttpRequest(int method, std::string_view proxyHost, std::string_view host,
                             int port, std::string_view path, std::string_view query,
                             const std::vector<std::string>& headerLines, std::string_view body) {
    std::string r;
    if (method == 0) {
        r = "GET ";
    } else if (method == 1) {
        r = "POST ";
    } else {
        // Any other method gives an empty request, which is the only sign of failure.
        return r;
    }
    // A proxy has to learn the target from the request line, so for ports 80 and 443 the scheme
    // and host go in front of the path.
    if (!proxyHost.empty()) {
        if (port == 80) {
            r.append("http://").append(host);
        } else if (port == 443) {
            r.append("https://").append(host);
        }
    }
    r.append(path);
    // The '?' is added here, so the query is passed without it.
    if (!query.empty())
        r.append("?").append(query);
    r.append(" HTTP/1.0\r\n");
    for (const std::string& h : headerLines) {
        r.append(h);
        // Header lines may come with or without their CR LF. A second one would make a blank line
        // and end the header early.
        if (h.size() < 2 || h.compare(h.size() - 2, 2, "\r\n") != 0)
            r.append("\r\n");
    }
    if (method == 1 && !body.empty()) {
        r.append("Content-type: application/x-www-form-urlencoded\r\n");
        // The length counts the bytes of the body as given, so the body must already be encoded.
        // The doubled CR LF ends the header.
        r.append("Content-length: ").append(std::to_string(body.size())).append("\r\n\r\n");
        r.append(body);
    } else {
        r.append("\r\n");
    }
    return r;
}

// Appends to lines without clearing it, so entries of an earlier call stay in front. With blankNul
// the caller's buffer itself is changed, but its length is not, so offsets into it remain valid.
void SplitHttpAnswer(std::string& buffer, bool blankNul, bool rawBodyWanted,
                     std::vector<std::string>& lines, size_t& rawBodyOffset) {
    rawBodyOffset = std::string::npos;
    if (blankNul)
        std::replace(buffer.begin(), buffer.end(), '\0', ' ');
    const size_t n = buffer.size();
    size_t start = 0;
    while (start < n) {
        size_t end = start;
        while (end < n && buffer[end] != '\r' && buffer[end] != '\n')
            ++end;
        if (end == n)
            break;
        lines.emplace_back(buffer, start, end - start);
        size_t next = end + 1;
        if (next < n && buffer[next] == '\n')
            ++next;
        start = next;
        // The first empty line ends the header. The body is then left unsplit in the buffer, and
        // the offset may equal the buffer size when no body byte has arrived.
        if (rawBodyWanted && lines.back().empty()) {
            rawBodyOffset = start;
            return;
        }
    }
    // Text behind the last line end still counts as a line, even if it is incomplete.
    if (start < n)
        lines.emplace_back(buffer, start, n - start);
}

namespace {

// Position of the earliest cell boundary of a line that the split cuts behind.
size_t FindCellBoundary(std::string_view line) {
    // npos is the largest size_t, so std::min prefers any real hit and yields npos only when no
    // mark is found.
    size_t best = std::string_view::npos;
    for (const char* mark : {"/TD><TD", "/td><td", "/TD> <TD", "/td> <td"}) {
        best = std::min(best, line.find(mark));
    }
    return best;
}

// Appends at least one entry, even for an empty line, so blank lines survive the split.
// "<td>1</td><td>2</td>" has its mark at 6 and is cut at 10, giving "<td>1</td>" and "<td>2</td>".
void AppendSplitLine(std::vector<std::string>& out, std::string_view line, bool splitCells) {
    while (splitCells) {
        const size_t p = FindCellBoundary(line);
        if (p == std::string_view::npos)
            break;
        // The 4 covers "/TD>", which stays with the front part; the rest begins with the next cell
        // tag or the blank before it.
        out.emplace_back(line.substr(0, p + 4));
        line.remove_prefix(p + 4);
    }
    out.emplace_back(line);
}

size_t FindCellStart(std::string_view s) {
    return std::min(s.find("<TD"), s.find("<td"));
}

size_t FindCellEnd(std::string_view s, size_t from) {
    return std::min(s.find("</TD>", from), s.find("</td>", from));
}

// Rebuilds the lines so that each table cell, from its opening to its closing tag, is one entry,
// joining lines when a cell runs over several. Text outside cells gets entries of its own. The
// strings of lines are partly moved out, so the caller must not use them afterwards.
std::vector<std::string> RegroupCells(std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    size_t next = 0;
    std::string cur;
    // Set while cur still holds text behind a finished cell; that text is examined before another
    // line is fetched.
    bool pending = false;
    for (;;) {
        if (!pending) {
            if (next >= lines.size())
                break;
            cur = std::move(lines[next++]);
        }
        pending = false;
        const size_t p = FindCellStart(cur);
        if (p == std::string::npos) {
            out.push_back(std::move(cur));
            continue;
        }
        // Text in front of the cell becomes its own entry, and cur then begins with the opening
        // tag.
        if (p > 0) {
            out.emplace_back(cur, 0, p);
            cur.erase(0, p);
        }
        size_t searchFrom = 0;
        size_t e;
        bool open = false;
        while ((e = FindCellEnd(cur, searchFrom)) == std::string::npos) {
            if (next >= lines.size()) {
                open = true;  // the unterminated cell is dropped
                break;
            }
            // The closing tag has 5 characters, so up to 4 of them may already stand at the end of
            // cur. Searching from there finds a tag split across two lines without scanning the
            // cell again.
            searchFrom = cur.size() >= 4 ? cur.size() - 4 : 0;
            cur += lines[next++];
        }
        if (open)
            break;
        // The 5 is the length of the closing tag, which stays in the cell.
        out.emplace_back(cur, 0, e + 5);
        if (cur.size() > e + 5) {
            cur.erase(0, e + 5);
            pending = true;
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> SplitQuoteAnswer(std::string_view buffer, bool splitCells,
                                          bool regroupCells, bool blankNul) {
    // Declared outside the branch because buffer may point into it until the end of the function.
    std::string blanked;
    if (blankNul) {
        blanked.assign(buffer);
        std::replace(blanked.begin(), blanked.end(), '\0', ' ');
        buffer = blanked;
    } else {
        // Without blanking, the answer ends at the first NUL. If there is none, find gives npos
        // and std::min keeps the whole size.
        buffer = buffer.substr(0, std::min(buffer.size(), buffer.find('\0')));
    }
    std::vector<std::string> lines;
    lines.reserve(buffer.size() / 40 + 1);
    size_t start = 0;
    const size_t n = buffer.size();
    while (start < n) {
        // The LF is looked up first, so that the search for a CR need not go beyond the current
        // line.
        const void* hit = std::memchr(buffer.data() + start, '\n', n - start);
        size_t lf = hit ? static_cast<const char*>(hit) - buffer.data() : n;
        // A lone CR ends a line too.
        const void* crHit = std::memchr(buffer.data() + start, '\r', lf - start);
        size_t end = crHit ? static_cast<const char*>(crHit) - buffer.data() : lf;
        if (end == n)
            break;
        AppendSplitLine(lines, buffer.substr(start, end - start), splitCells);
        size_t next = end + 1;
        // CR LF counts as one line end, while two LFs in a row give an empty line.
        if (buffer[end] == '\r' && next < n && buffer[next] == '\n')
            ++next;
        start = next;
    }
    // Text after the last line end is the last line, without the cell split.
    if (start < n)
        lines.emplace_back(buffer.substr(start));
    // Regrouping runs on the finished lines, so it also joins cells that the line split has torn
    // apart.
    if (regroupCells)
        return RegroupCells(lines);
    return lines;
}

namespace {

// Cuts a line at a mark found at p: the front keeps the text up to p + keep, the back starts at p
// + drop, and what lies between is lost.
void SplitLinesAt(std::vector<std::string>& lines, const char* upper, const char* lower,
                  size_t keep, size_t drop) {
    for (size_t i = 0; i < lines.size(); ++i) {
        size_t p = lines[i].find(upper);
        if (p == std::string::npos)
            p = lines[i].find(lower);
        if (p == std::string::npos)
            continue;
        // Both parts are copied before lines[i] is overwritten, since both come from it.
        std::string front = lines[i].substr(0, p + keep);
        std::string back = lines[i].substr(p + drop);
        lines[i] = std::move(back);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), std::move(front));
        // The walk goes on with the back part, now at i + 1.
    }
}

}  // namespace

void SplitLinesAtBreaks(std::vector<std::string>& lines) {
    // Keeping 0 and dropping 4 removes the tag: "a<BR>b" becomes "a" and "b".
    SplitLinesAt(lines, "<BR>", "<br>", 0, 4);
}

void SplitLinesAtCells(std::vector<std::string>& lines) {
    // The front keeps "/td>", the back begins with the "td" of the next cell tag.
    SplitLinesAt(lines, "/TD><TD", "/td><td", 4, 5);
}

// Reads an optional sign and the digits behind it, and ignores whatever follows: "12abc" gives 12.
// Leading spaces are not skipped. Without a digit it returns false and leaves value unchanged.
bool ParseSaturatedInt(std::string_view text, int& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return false;
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The cap on each step keeps v * 10 far inside 64 bits however many digits come. It lies
        // one above INT_MAX so that "-2147483648" is still read exactly; the clamp below brings a
        // positive 2147483648 down to INT_MAX.
        v = std::min<int64_t>(v * 10 + (text[i] - '0'), int64_t{INT_MAX} + 1);
    }
    if (negative)
        v = -v;
    value = static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
    return true;
}

// The first line containing "HTTP/1." decides, and later ones are not tried if its code is
// unreadable. In "HTTP/1.0 200 OK" the mark is at 0 and the code is read from 9, giving 200.
bool GetQuoteStatusCode(const std::vector<std::string>& lines, int& code) {
    for (const std::string& line : lines) {
        const size_t p = line.find("HTTP/1.");
        if (p == std::string::npos)
            continue;
        // Behind the minor version digit and one separator.
        const size_t at = p + 9;
        if (at >= line.size())
            return false;
        if (line[at] < '0' || line[at] > '9')
            return false;
        return ParseSaturatedInt(std::string_view(line).substr(at), code);
    }
    return false;
}

bool GetHttpStatusCode(const std::vector<std::string>& lines, int& code) {
    for (const std::string& line : lines) {
        if (FindNoCase(line, "HTTP/1.") == std::string_view::npos)
            continue;
        if (line.size() <= 9 || line[9] < '0' || line[9] > '9')
            return false;
        return ParseSaturatedInt(std::string_view(line).substr(9), code);
    }
    return false;
}

bool FindHeaderInLines(const std::vector<std::string>& lines, std::string_view name,
                       std::string& value) {
    name = HeaderName(name);
    if (lines.empty() || !IsStatusLine(lines[0]))
        return false;
    for (size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
        if (HeaderLineValue(lines[i], name, value))
            return true;
    }
    return false;
}

// Does the work of FindHeaderInLines on raw bytes, so it can be used while the answer is still
// arriving. False may therefore mean only that the header line is not complete yet.
bool FindHeaderInBuffer(std::string_view buffer, std::string_view name, std::string& value) {
    name = HeaderName(name);
    size_t start = 0;
    bool first = true;
    while (start < buffer.size()) {
        size_t end = start;
        while (end < buffer.size() && buffer[end] != '\r' && buffer[end] != '\n')
            ++end;
        const std::string_view line = buffer.substr(start, end - start);
        if (end == buffer.size())
            return false;  // a line still arriving is not read
        if (first) {
            if (!IsStatusLine(line))
                return false;
            first = false;
        } else {
            if (line.empty())
                return false;
            if (HeaderLineValue(line, name, value))
                return true;
        }
        start = end + 1;
        if (buffer[end] == '\r' && start < buffer.size() && buffer[start] == '\n')
            ++start;
    }
    return false;
}

std::string RedactCredentials(std::string_view request) {
    std::string out;
    out.reserve(request.size());
    size_t start = 0;
    // The <= lets a text that ends in LF pass through once more with an empty last line. That adds
    // nothing, and start then moves beyond the size and ends the loop.
    while (start <= request.size()) {
        size_t end = request.find('\n', start);
        if (end == std::string_view::npos)
            end = request.size();
        std::string_view line = request.substr(start, end - start);
        const bool secret = StartsWithNoCase(line, "Authorization:") ||
                            StartsWithNoCase(line, "Proxy-Authorization:") ||
                            StartsWithNoCase(line, "Cookie:");
        if (secret) {
            const size_t colon = line.find(':');
            // The colon is part of each prefix tested above, so it is always found here. "Cookie:
            // a=1" becomes "Cookie: (hidden)".
            out.append(line.substr(0, colon + 1)).append(" (hidden)");
            // The CR belongs to the line that was replaced, so it is put back to keep the line
            // ends as they were.
            if (!line.empty() && line.back() == '\r')
                out += '\r';
        } else {
            out.append(line);
        }
        if (end < request.size())
            out += '\n';
        start = end + 1;
    }
    return out;
}

// Amounts below 1024 are shown in bytes, others in units of 1024 with one decimal: 1536 gives
// "1.5K". to_chars writes a point whatever the locale.
std::string FormatReceivedAmount(int64_t bytes) {
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(bytes) / 1024.0,
                           std::chars_format::fixed, 1);
    return std::string(buf, r.ptr) + "K";
}

// Returns the offset of the first byte behind the blank line, or npos while the header is
// incomplete or its end is not found within kMaxHeaderBytes. In "HTTP/1.0 200 OK\r\n\r\nabc" the
// result is 19.
size_t FindBodyStart(std::string_view buffer) {
    if (!IsStatusLine(buffer))
        return std::string_view::npos;
    const size_t n = std::min(buffer.size(), kMaxHeaderBytes);
    size_t start = 0;
    while (start < n) {
        size_t end = start;
        while (end < n && buffer[end] != '\r' && buffer[end] != '\n')
            ++end;
        if (end == n)
            break;
        size_t next = end + 1;
        if (buffer[end] == '\r') {
            // The comparison is with the full buffer, not with n, because the LF may lie just
            // behind the header limit and can still be read.
            if (next == buffer.size())
                break;  // the LF of a CR LF may still be arriving
            if (buffer[next] == '\n')
                ++next;
        }
        // A line of no length is the blank line; next already stands behind its line end.
        if (end == start)
            return next;
        start = next;
    }
    return std::string_view::npos;
}

// Returns -1 while the header is incomplete, or when the length is absent, negative or not a
// number. bodyStart is npos in the first case only.
int64_t GetAnnouncedLength(std::string_view buffer, size_t& bodyStart) {
    bodyStart = FindBodyStart(buffer);
    if (bodyStart == std::string_view::npos)
        return -1;
    std::string value;
    if (!FindHeaderInBuffer(buffer.substr(0, bodyStart), "Content-Length", value))
        return -1;
    int length = 0;
    if (!ParseSaturatedInt(value, length) || length < 0)
        return -1;
    return length;
}

bool IsAnswerTruncated(std::string_view buffer) {
    size_t bodyStart = 0;
    const int64_t length = GetAnnouncedLength(buffer, bodyStart);
    // A length of 0 or more implies a valid bodyStart, so the subtraction cannot wrap. An answer
    // that announces no length is never reported as truncated.
    return length >= 0 && buffer.size() - bodyStart < static_cast<size_t>(length);
}

// Gives header plus announced body, so bytes received beyond that are not counted: a body at 19
// with length 3 gives 22.
size_t GetCompleteAnswerSize(std::string_view buffer) {
    size_t bodyStart = 0;
    const int64_t length = GetAnnouncedLength(buffer, bodyStart);
    if (length < 0 || buffer.size() - bodyStart < static_cast<size_t>(length))
        return std::string_view::npos;
    return bodyStart + static_cast<size_t>(length);
}

// The port is written only when the URL names one, so the caller sets its default first. On false
// the other outputs have already been overwritten.
bool SplitUrlWithPort(std::string_view url, std::string& host, int& port, std::string& path,
                      std::string& query, bool& secure) {
    std::string scheme;
    SplitUrl(url, scheme, host, path, query);
    secure = AsciiEqualNoCase(scheme, "https");
    // A port is expected at the front of the path that SplitUrl returned: ":8080/x" gives port
    // 8080 and path "/x".
    if (!path.empty() && path[0] == ':') {
        size_t end = 1;
        while (end < path.size() && path[end] >= '0' && path[end] <= '9')
            ++end;
        // end counts the colon too, so 1 means no digits and more than 6 means over five digits.
        if (end == 1 || end > 6)
            return false;
        int value = 0;
        ParseSaturatedInt(std::string_view(path).substr(1, end - 1), value);
        if (value < 1 || value > 65535)
            return false;
        port = value;
        path.erase(0, end);
        // A request line needs a path, so a URL that ends with its port gets the root.
        if (path.empty())
            path = "/";
    }
    return true;
}
