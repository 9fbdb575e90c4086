// The HTTP/1.0 text both network clients exchange, as plain functions on bytes: the
// one-shot client's request text, form encoding, splitting an answer into lines (the
// one-shot client's way and the quote client's way, with the table-cell options of a
// quote service), status codes, header values, the byte count of the progress text
// and the trace form of a request. The sockets live in src/quotes/net/; everything
// here is tested and fuzzed without them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A quote answer larger than this ends its request with "Receive data failed". The
// one-shot client has no such cap: its owners stream or bound what they keep.
inline constexpr size_t kMaxAnswerBytes = 4u * 1024u * 1024u;

// Form encoding, in place: white space becomes "+", letters, digits and ".-=?&" stay,
// every other byte becomes "%" and two lower-case hexadecimal digits.
void UrlEncode(std::string& text);
// Encoding of one value put into a query (a symbol): like UrlEncode, but "=", "&" and
// "?" are encoded too, so the value cannot add or end parameters.
std::string UrlEncodeValue(std::string_view text);

// The one-shot client's request text. Method 0 GET, 1 POST; any other builds "".
// With a proxy host the request line names "http://host" (port 80) or "https://host"
// (port 443). Header lines get CR LF unless they end with it.
std::string BuildHttpRequest(int method, std::string_view proxyHost, std::string_view host,
                             int port, std::string_view path, std::string_view query,
                             const std::vector<std::string>& headerLines, std::string_view body);

// The one-shot client's line split of a whole answer: CR LF, LF, LF LF and a lone CR
// each end a line; the text after the last end is a last line. With `blankNul`, NUL
// bytes become blanks first (otherwise they stay inside the lines). With
// `rawBodyWanted`, splitting stops at the first empty line and `rawBodyOffset` is
// where the rest begins (npos when the answer holds no empty line).
void SplitHttpAnswer(std::string& buffer, bool blankNul, bool rawBodyWanted,
                     std::vector<std::string>& lines, size_t& rawBodyOffset);

// The quote client's line split. CR LF, LF and CR end lines; the text ends at the first
// NUL byte unless `blankNul` turns NUL bytes into blanks. `splitCells` cuts a line
// behind every "</TD>" that a "<TD" follows; `regroupCells` joins lines so that each
// table cell stands on one line.
std::vector<std::string> SplitQuoteAnswer(std::string_view buffer, bool splitCells,
                                          bool regroupCells, bool blankNul);

// Lines cut further at "<BR>" (or "<br>") and at cell boundaries "/td><td".
void SplitLinesAtBreaks(std::vector<std::string>& lines);
void SplitLinesAtCells(std::vector<std::string>& lines);

// Status code of the quote client: the first line holding "HTTP/1." (exact case); the
// number two characters behind it.
bool GetQuoteStatusCode(const std::vector<std::string>& lines, int& code);
// Status code of the one-shot client: the first line holding "HTTP/1." in any case;
// the number from its tenth character on.
bool GetHttpStatusCode(const std::vector<std::string>& lines, int& code);

// A header value of an answer: only the header block is searched (the lines after a
// status line up to the first empty line); the name must stand at the start of a line,
// in any case, followed by ":" (blanks allowed before it). The value is trimmed.
bool FindHeaderInLines(const std::vector<std::string>& lines, std::string_view name,
                       std::string& value);
// The same on the raw bytes of an answer that may still be arriving.
bool FindHeaderInBuffer(std::string_view buffer, std::string_view name, std::string& value);

// The leading decimal number of `text` (an optional sign, then digits), clamped to the
// range of a 32-bit integer instead of overflowing. False when no digit leads.
bool ParseSaturatedInt(std::string_view text, int& value);

// The request text as traces may show it: the values of "Authorization:",
// "Proxy-Authorization:" and "Cookie:" lines are replaced by "(hidden)".
std::string RedactCredentials(std::string_view request);

// "%d bytes" below 1024, "%.1lfK" of kilobytes from 1024 on.
std::string FormatReceivedAmount(int64_t bytes);

// Where the body of an answer begins: behind the first empty line of an answer that
// begins with a status line, its lines ended as the quote client's split ends them
// (CR LF, a lone LF, a lone CR), so a header block with bare LF ends is found even
// when the body holds CR LF CR LF. npos while the header block is incomplete, and for
// an answer without status line or whose header block runs past kMaxHeaderBytes.
inline constexpr size_t kMaxHeaderBytes = 64u * 1024u;
size_t FindBodyStart(std::string_view buffer);
// The body length the complete header block announces by Content-Length; -1 when it
// announces none. `bodyStart` is set as FindBodyStart gives it.
int64_t GetAnnouncedLength(std::string_view buffer, size_t& bodyStart);
// The answer's header block announces a Content-Length that its body does not reach:
// the connection ended in the middle of the answer.
bool IsAnswerTruncated(std::string_view buffer);
// The size of the whole answer when its header block announces a Content-Length that
// the body has reached (a server that keeps the connection open is done then); npos
// otherwise. Bytes behind it do not belong to the answer.
size_t GetCompleteAnswerSize(std::string_view buffer);

// Host, port and path of a URL for the one-shot client: the URL is split by SplitUrl,
// then a ":port" that SplitUrl leaves at the start of the path is taken as the port
// (the path is what follows it; "/" when nothing does). `secure` is set for the scheme
// "https" in any case. False when the port is not a number from 1 to 65535; `port` is
// left alone when the URL names none.
bool SplitUrlWithPort(std::string_view url, std::string& host, int& port, std::string& path,
                      std::string& query, bool& secure);
