// The local quote service: listener, connection threads, request parsing, routing to
// page layouts and the faults.
#include "quote_sim.h"

#include <locale>

#include <sstream>

#include <fstream>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace quotesim {
namespace {

// Answers HTTP requests on the loopback address with quote pages in several layouts, or with a
// chosen fault. AcceptLoop gives each accepted connection a thread running Serve, which reads and
// parses the request, records it, takes a fault and sends either that fault's answer or the page
// from BuildAnswer. Quotes, faults, recorded requests and open descriptors are shared under
// m_mutex, and m_changed wakes threads waiting for a request, a release or a stop. Stop ends the
// accept thread before it touches the connections, so no new worker can appear while the old ones
// are joined.
constexpr size_t kMaxRequestBytes = 1 << 20;
// This limits the wait for each read, not for the whole request; the wait starts afresh whenever
// bytes arrive.
constexpr int kReadTimeoutMs = 10000;

struct Route {
    const char* path;
    Layout layout;
};

// Quote paths of the services; the MarketSmart batch has a path of its own.
const Route kRoutes[] = {
    {"/cgi-bin/getquote.exe", Layout::kPcQuote},
    {"/cgi-bin/client.exe", Layout::kPcQuoteBatch},
    {"/cgi-bin/symquot.cgi", Layout::kStockCenter},
    {"/cgi-bin/qs", Layout::kSecurityApl},
    {"/cgi-bin/stockquote", Layout::kCnn},
    {"/cgi-bin/PACenter/PAQuote", Layout::kLombard},
    {"/bin/quote-form", Layout::kQuoteForm},
    {"/investments/quotes/", Layout::kInvestments},
    {"/quotes", Layout::kYahoo},
    {"/cgi-bin/api_quotes", Layout::kEtradeDelayed},
    {"/cgi-bin/mfs/stockquote", Layout::kSwissquote},
    {"/quotes/ukie/quote", Layout::kYahooUk},
    {"/cgi-bin/vfpwebn.exe", Layout::kDatek},
    {"/sw/quote.dbm", Layout::kCanadian},
};

// Form fields that carry symbols, in any of the services' spellings.
bool IsSymbolKey(const std::string& key) {
    // The comparison is exact, including case, so each spelling needs its own entry. A field
    // missing here still lands in the form map but adds nothing to the symbol list.
    static const char* keys[] = {"TICKER", "T1",     "tick",   "symbols", "SYMBOLS",
                                 "SYMBOL", "Symbol", "symbol", "qsymbol"};
    for (const char* k : keys) {
        if (key == k)
            return true;
    }
    // Numbered slots: quote1=..., Symbol01=...
    auto numbered = [&](const char* prefix) {
        const size_t n = std::strlen(prefix);
        // At least one character must follow the prefix and all of them must be digits: "quote12"
        // counts, while "quote" and "quotes" do not.
        return key.size() > n && key.compare(0, n, prefix) == 0 &&
               std::all_of(key.begin() + n, key.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return numbered("quote") || numbered("Symbol");
}

// Returns -1 for a character that is no hex digit, which FormDecode uses to tell a real escape
// from a stray percent sign.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes form encoding: "%5EDJI" becomes "^DJI", as 5 * 16 + 14 is 94, the code of "^". A percent
// sign without two hex digits after it is copied as it stands, so malformed input never fails.
std::string FormDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 &&
                   HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Adds to what the request already holds, so it can run on the query and then on the body. A
// repeated key keeps its last value in the form map, but the symbols of every occurrence are
// appended, in order and with duplicates kept.
void ParseForm(const std::string& text, SimRequest& r) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        const size_t eq = part.find('=');
        if (!part.empty()) {
            // Splitting comes before decoding, so an encoded "&" or "=" stays part of its key or
            // value. Without "=", eq is npos, the whole part is the key and the value is empty.
            const std::string key = FormDecode(part.substr(0, eq));
            const std::string value =
                eq == std::string::npos ? "" : FormDecode(part.substr(eq + 1));
            r.form[key] = value;
            if (IsSymbolKey(key)) {
                // Batch lists are joined by blanks or commas.
                size_t s = 0;
                // "IBM,MSFT+KO" has been decoded to "IBM,MSFT KO" and gives three symbols. The e >
                // s test drops the empty pieces that doubled or trailing separators leave.
                while (s <= value.size()) {
                    size_t e = value.find_first_of(" ,", s);
                    if (e == std::string::npos)
                        e = value.size();
                    if (e > s)
                        r.symbols.push_back(value.substr(s, e - s));
                    s = e + 1;
                }
            }
        }
        start = end + 1;
    }
}

// Keeps the length unchanged, so a position found in the lowered copy also holds in the original;
// ParseRequest relies on that for the host. The cast to unsigned char is needed because tolower is
// undefined for negative values other than EOF.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Matches a whole header line exactly, case included. The leading line end rules out the request
// line, and the last header still matches because the empty line after the block follows its line
// end.
bool HasHeaderLine(const std::string& raw, const std::string& line) {
    return raw.find("\r\n" + line + "\r\n") != std::string::npos;
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a connection closed by the
// peer into an error return instead of a SIGPIPE that would end the process.
bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The headers argument must be empty or consist of complete lines, each with its own CR LF,
// because the next header is appended directly behind it.
std::string StatusAnswer(const std::string& statusLine, const std::string& headers,
                         const std::string& body) {
    return "HTTP/1.0 " + statusLine + "\r\n" + headers + "Content-Type: text/html\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Splits an answer into its header block (with the empty line) and body.
void SplitAnswer(const std::string& answer, std::string& head, std::string& body) {
    const size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos) {
        head.clear();
        body = answer;
        return;
    }
    head = answer.substr(0, end + 4);
    body = answer.substr(end + 4);
}

// Has to run after the last change to the body, so that the stated length fits what is sent. A
// head without the field, such as the empty one left by kNoStatusLine, goes out unchanged.
std::string WithContentLength(std::string head, const std::string& body) {
    const size_t at = head.find("Content-Length: ");
    if (at != std::string::npos) {
        const size_t eol = head.find("\r\n", at);
        head.replace(at, eol - at, "Content-Length: " + std::to_string(body.size()));
    }
    return head + body;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text. CellsAcrossLines replaces "<td>" by a text that
    // itself contains "<td>", so resuming at the same place would never end.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
}

// Joins every line inside a table into one line.
std::string CellsOnOneLine(const std::string& body) {
    std::string out;
    bool inTable = false;
    size_t start = 0;
    while (start < body.size()) {
        size_t eol = body.find("\r\n", start);
        if (eol == std::string::npos)
            eol = body.size();
        const std::string line = body.substr(start, eol - start);
        const std::string lower = Lower(line);
        if (lower.find("<table") != std::string::npos)
            inTable = true;
        // The closing tag is tested after the opening one, so a table that opens and closes on one
        // line leaves inTable false and that line keeps its line end.
        if (lower.find("</table") != std::string::npos)
            inTable = false;
        out += line;
        if (!inTable)
            out += "\r\n";
        start = eol + 2;
    }
    return out;
}

std::string CellsAcrossLines(std::string body) {
    for (const char* open : {"<td>", "<TD>"})
        ReplaceAll(body, open, std::string(open) + "\r\n");
    for (const char* close : {"</td>", "</TD>"})
        ReplaceAll(body, close, "\r\n" + std::string(close));
    return body;
}

// A NUL byte at the start of the second body line and one in the middle.
std::string WithNulBytes(std::string body) {
    // The second search runs on the body already grown by one byte. It inserts two NUL bytes, and
    // the explicit length is needed because a string built from the bare literal would stop at the
    // first NUL and be empty.
    const size_t first = body.find("\r\n");
    if (first != std::string::npos)
        body.insert(first + 2, 1, '\0');
    const size_t mid = body.find("\r\n", body.size() / 2);
    if (mid != std::string::npos)
        body.insert(mid + 2, std::string("\0\0", 2));
    return body;
}

}  // namespace

CQuoteSim::CQuoteSim() : m_random(1) {
    for (const SimQuote& q : DefaultQuotes())
        m_quotes[q.symbol] = q;
}

// Stop joins the threads; destroying a std::thread that is still joinable would end the program.
CQuoteSim::~CQuoteSim() {
    Stop();
}

// Binds to m_port, starts listening, creates the wake pipe and only then starts the accept thread,
// which uses both descriptors. Each failure closes the socket and leaves m_listenFd unset.
bool CQuoteSim::OpenListener() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(m_port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // With port 0 the system picks a free port. Storing the real number lets SetRefusing(false)
    // open the listener again on the port that clients already know.
    m_port = ntohs(addr.sin_port);
    if (::pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

// Does nothing when the listener is already closed, so Stop may follow SetRefusing(true). It must
// not be called with m_mutex held, since the accept thread takes that lock and is joined here.
void CQuoteSim::CloseListener() {
    if (m_listenFd < 0)
        return;
    const char c = 0;
    // One byte makes the pipe readable and ends the endless poll in AcceptLoop. The descriptors
    // are closed only after the join, so the loop never polls a number that has been closed or
    // reused.
    [[maybe_unused]] ssize_t n = ::write(m_wakePipe[1], &c, 1);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    ::close(m_listenFd);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
    m_listenFd = -1;
    m_wakePipe[0] = m_wakePipe[1] = -1;
}

// A second call while running returns true and ignores the port passed in.
bool CQuoteSim::Start(uint16_t port) {
    if (m_running)
        return true;
    m_port = port;
    // Set before the listener opens, because a connection thread that finds it false ends its
    // stall or hold at once.
    m_running = true;
    m_bReleaseStalls = false;
    if (!OpenListener()) {
        m_running = false;
        return false;
    }
    return true;
}

void CQuoteSim::Stop() {
    if (!m_running)
        return;
    m_running = false;
    CloseListener();
    std::list<Worker> workers;
    {
        std::lock_guard lock(m_mutex);
        m_bReleaseStalls = true;
        // The shutdown wakes workers blocked in poll or recv, so the joins below need not wait for
        // the read timeout.
        for (int fd : m_openFds)
            ::shutdown(fd, SHUT_RDWR);
        // The workers are swapped out and joined without the lock, because each one needs m_mutex
        // to take its descriptor off the list before it ends. Joining under the lock would
        // deadlock.
        workers.swap(m_workers);
    }
    m_changed.notify_all();
    for (Worker& w : workers)
        w.thread.join();
}

// Only the listener is closed or reopened; connections already accepted carry on. Returns false
// when the service is not running or the listener cannot be opened again.
bool CQuoteSim::SetRefusing(bool refusing) {
    if (!m_running)
        return false;
    if (refusing) {
        CloseListener();
        return true;
    }
    return m_listenFd >= 0 || OpenListener();
}

void CQuoteSim::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake pipe is looked at first, so a pending connection does not delay the end of the
        // loop.
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        // Threads of connections that are done are joined here, so a long demo run
        // does not pile them up.
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            if (*it->done) {
                // Joining under m_mutex cannot deadlock here, since done is set after Serve has
                // returned and the thread takes the lock no more.
                it->thread.join();
                it = m_workers.erase(it);
            } else {
                ++it;
            }
        }
        // Listed before the thread starts, so that Serve finds the entry to remove and Stop can
        // shut down a connection whose thread has barely begun.
        m_openFds.push_back(fd);
        // The flag is shared by the list entry and the thread, so it lives on when Stop swaps the
        // list out.
        auto done = std::make_shared<std::atomic<bool>>(false);
        m_workers.push_back({std::thread([this, fd, done] {
                                 Serve(fd);
                                 *done = true;
                             }),
                             done});
    }
}

// Resets r and fills it from the raw bytes. Returns false without a complete first line or without
// two separate blanks in it; r then holds the raw text but no path.
bool CQuoteSim::ParseRequest(const std::string& raw, SimRequest& r) {
    r = SimRequest{};
    r.raw = raw;
    const size_t eol = raw.find("\r\n");
    if (eol == std::string::npos)
        return false;
    const std::string line = raw.substr(0, eol);
    const size_t sp1 = line.find(' ');
    // The target lies between the first and the last blank, so a target that itself contains
    // blanks is kept whole.
    const size_t sp2 = line.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1)
        return false;
    r.method = line.substr(0, sp1);
    r.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string rest = r.target;
    for (const char* scheme : {"http://", "https://"}) {
        if (rest.compare(0, std::strlen(scheme), scheme) == 0) {
            rest = rest.substr(std::strlen(scheme));
            const size_t slash = rest.find('/');
            r.host = rest.substr(0, slash);
            rest = slash == std::string::npos ? "/" : rest.substr(slash);
            r.absoluteForm = true;
        }
    }
    const size_t q = rest.find('?');
    r.path = rest.substr(0, q);
    if (q != std::string::npos)
        r.query = rest.substr(q + 1);
    const size_t headEnd = raw.find("\r\n\r\n");
    const std::string head = raw.substr(0, headEnd);
    if (headEnd != std::string::npos)
        r.body = raw.substr(headEnd + 4);
    if (!r.absoluteForm) {
        const std::string lower = Lower(head);
        const size_t h = lower.find("\r\nhost:");
        if (h != std::string::npos) {
            // 7 is the length of the line end plus "host:". When Host is the last header, the
            // search for a line end gives npos and substr takes the rest of the head.
            size_t start = h + 7;
            while (start < head.size() && head[start] == ' ')
                ++start;
            r.host = head.substr(start, head.find("\r\n", start) - start);
        }
    }
    ParseForm(r.query, r);
    if (r.method == "POST")
        ParseForm(r.body, r);
    return true;
}

// Queued faults come first, in the order pushed; the first one that matches is used up, and those
// that don't match stay for later requests. The standing fault is not used up, and a default
// SimFault means a normal answer.
SimFault CQuoteSim::TakeFault(const SimRequest& request) {
    std::lock_guard lock(m_mutex);
    auto matches = [&](const SimFault& f) {
        // An empty host matches any request. With unlessHeader set, the fault applies only as long
        // as the client does not send that exact line, so a challenge can stop once the expected
        // credentials arrive.
        return (f.host.empty() || Lower(f.host) == Lower(request.host)) &&
               (f.unlessHeader.empty() || !HasHeaderLine(request.raw, f.unlessHeader));
    };
    for (auto it = m_queuedFaults.begin(); it != m_queuedFaults.end(); ++it) {
        if (matches(*it)) {
            SimFault f = *it;
            m_queuedFaults.erase(it);
            return f;
        }
    }
    return matches(m_standingFault) ? m_standingFault : SimFault{};
}

// The caller must hold m_mutex, as both the quotes and the random generator change. Unknown
// symbols are skipped, and a symbol listed twice moves twice.
void CQuoteSim::WalkPrices(const std::vector<std::string>& symbols) {
    std::normal_distribution<double> step(0.0, 0.25);
    for (const std::string& s : symbols) {
        auto it = m_quotes.find(s);
        if (it == m_quotes.end())
            continue;
        SimQuote& q = it->second;
        // Prices are rounded to cents and never fall below 0.25. From a price and previous close
        // of 50, a step of 0.126 gives price 50.13, change 0.13 and percent 0.26.
        q.price = std::max(0.25, std::round((q.price + step(m_random)) * 100) / 100);
        q.change = std::round((q.price - q.prevClose) * 100) / 100;
        q.percent = q.prevClose != 0 ? std::round(q.change / q.prevClose * 10000) / 100 : 0;
        q.high = std::max(q.high, q.price);
        q.low = std::min(q.low, q.price);
        q.bid = q.price - 0.05;
        q.ask = q.price + 0.05;
        // Adds between 100 and 5000 in steps of 100, so the volume never falls.
        q.volume += 100 * static_cast<int64_t>(1 + m_random() % 50);
    }
}

std::string CQuoteSim::BuildAnswer(const SimRequest& request) {
    const Route* route = nullptr;
    for (const Route& r : kRoutes) {
        // Paths must match in full, so "/quotes" does not catch "/quotes/ukie/quote".
        if (request.path == r.path)
            route = &r;
    }
    if (route == nullptr) {
        return StatusAnswer("404 Not Found", "", "<html><body>No such page</body></html>\r\n");
    }
    // The login query of the service that logs in first: a cookie and a page that
    // refreshes to the quote page.
    if (request.form.count("ilogin.x") != 0) {
        return StatusAnswer("200 OK", "Set-Cookie: session=sim1; path=/\r\n",
                            "<HTML><HEAD><META HTTP-EQUIV=\"Refresh\" CONTENT=\"0; URL=http://" +
                                request.host + "/cgi-bin/vfpwebn.exe\"></HEAD></HTML>\r\n");
    }
    std::vector<const SimQuote*> quotes;
    // Several symbols ask for the batch form in any layout; the batch route asks for it even with
    // one symbol or none.
    const bool batch = route->layout == Layout::kPcQuoteBatch || request.symbols.size() > 1;
    std::string body;
    {
        // The lock covers the walk and the page building, since quotes holds pointers into
        // m_quotes that SetQuote or RemoveQuote could otherwise change meanwhile.
        std::lock_guard lock(m_mutex);
        if (m_bRandomWalk)
            WalkPrices(request.symbols);
        for (const std::string& s : request.symbols) {
            auto it = m_quotes.find(s);
            // An unknown symbol gets a null entry, which keeps quotes and request.symbols in step
            // by index.
            quotes.push_back(it == m_quotes.end() ? nullptr : &it->second);
        }
        body = BuildPageBody(route->layout, request.symbols, quotes, batch);
    }
    return StatusAnswer("200 OK", "", body);
}

void CQuoteSim::SendAnswer(int fd, const SimRequest& request, const SimFault& fault) {
    std::string answer;
    std::string head, body;
    switch (fault.kind) {
        case FaultKind::kRedirect301:
            answer = StatusAnswer("301 Moved Permanently", "Location: " + fault.text + "\r\n",
                                  "<html>Moved</html>\r\n");
            break;
        case FaultKind::kRedirect302:
            answer = StatusAnswer("302 Found", "Location: " + fault.text + "\r\n",
                                  "<html>Found</html>\r\n");
            break;
        case FaultKind::kChallenge401:
            answer = StatusAnswer(
                "401 Unauthorized",
                "WWW-Authenticate: " +
                    (fault.text.empty() ? "Basic realm=\"Quote Server\"" : fault.text) + "\r\n",
                "<html>Authorization required</html>\r\n");
            break;
        case FaultKind::kChallenge407:
            answer = StatusAnswer(
                "407 Proxy Authentication Required",
                "Proxy-Authenticate: " +
                    (fault.text.empty() ? "Basic realm=\"Quote Proxy\"" : fault.text) + "\r\n",
                "<html>Proxy authorization required</html>\r\n");
            break;
        case FaultKind::kNotFound404:
            answer = StatusAnswer("404 Not Found", "", "<html>Not found</html>\r\n");
            break;
        case FaultKind::kError500:
            answer = StatusAnswer("500 Internal Server Error", "", "<html>Server error</html>\r\n");
            break;
        case FaultKind::kRawAnswer:
            // Sent exactly as given, with no header added and no length corrected.
            answer = fault.text;
            break;
        case FaultKind::kStall: {
            std::unique_lock lock(m_mutex);
            // Sends nothing. The wait ends after 60 seconds, on a release or on a stop, and Serve
            // then closes the connection unless keepOpen holds it.
            m_changed.wait_for(lock, std::chrono::seconds(60),
                               [&] { return m_bReleaseStalls || !m_running; });
            return;
        }
        // The other kinds start from the normal page and change its head or body. kSlowPieces and
        // kResetMidway leave it alone here, as they only alter the way it is sent below.
        default: {
            answer = BuildAnswer(request);
            SplitAnswer(answer, head, body);
            if (fault.kind == FaultKind::kSetCookie) {
                head.insert(head.find("\r\n") + 2, "Set-Cookie: " + fault.text + "\r\n");
            } else if (fault.kind == FaultKind::kNoStatusLine) {
                head.clear();
            } else if (fault.kind == FaultKind::kNulBytes) {
                body = WithNulBytes(body);
            } else if (fault.kind == FaultKind::kCellsOneLine) {
                body = CellsOnOneLine(body);
            } else if (fault.kind == FaultKind::kCellsAcrossLines) {
                body = CellsAcrossLines(body);
            }
            answer = WithContentLength(head, body);
        }
    }
    if (fault.kind == FaultKind::kSlowPieces) {
        // A piece size of 0 is raised to 1, or the loop would never advance. An answer of 1000
        // bytes with a size of 300 goes out as 300, 300, 300 and 100, with a pause after each.
        const size_t piece = std::max<size_t>(1, fault.pieceSize);
        for (size_t at = 0; at < answer.size(); at += piece) {
            if (!SendAll(fd, answer.data() + at, std::min(piece, answer.size() - at)))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(fault.pieceDelayMs));
        }
        return;
    }
    if (fault.kind == FaultKind::kResetMidway) {
        SendAll(fd, answer.data(), answer.size() / 2);
        // Let the first half reach the peer before the reset throws it away.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Linger on with a time of zero makes the close in Serve reset the connection instead of
        // ending it in order.
        linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        return;
    }
    SendAll(fd, answer.data(), answer.size());
}

void CQuoteSim::Serve(int fd) {
    std::string raw;
    char buf[4096];
    size_t needed = std::string::npos;  // total bytes of head and body, once known
    for (;;) {
        if (needed != std::string::npos && raw.size() >= needed)
            break;
        pollfd p{fd, POLLIN, 0};
        // A timeout, an error or the peer's close only ends the reading; whatever has arrived by
        // then is still parsed and answered.
        if (::poll(&p, 1, kReadTimeoutMs) <= 0)
            break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        raw.append(buf, static_cast<size_t>(n));
        if (raw.size() > kMaxRequestBytes)
            break;
        if (needed == std::string::npos) {
            const size_t headEnd = raw.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                size_t length = 0;
                const std::string lower = Lower(raw.substr(0, headEnd));
                const size_t cl = lower.find("\r\ncontent-length:");
                if (cl != std::string::npos)
                    length = std::strtoul(lower.c_str() + cl + 17, nullptr, 10);
                // The 17 above skips the line end and "content-length:". An empty line at 196 and
                // a length of 30 make 230 bytes in all. The cap keeps a huge stated length from
                // overflowing the sum.
                needed = headEnd + 4 + std::min(length, kMaxRequestBytes);
            }
        }
    }
    SimRequest request;
    if (!raw.empty()) {
        // The result is not used: a malformed request is recorded too, and its empty path leads to
        // the 404 page unless a fault applies.
        ParseRequest(raw, request);
        {
            std::lock_guard lock(m_mutex);
            // Recorded before the answer is sent, so WaitForRequests can see a request whose
            // answer is stalled.
            m_requests.push_back(request);
        }
        m_changed.notify_all();
        const SimFault fault = TakeFault(request);
        SendAnswer(fd, request, fault);
        if (fault.keepOpen)
            HoldOpen(fd);
    }
    {
        std::lock_guard lock(m_mutex);
        // Taken off the list before the close. Otherwise Stop could shut down a new connection
        // that was given the same number.
        m_openFds.erase(std::remove(m_openFds.begin(), m_openFds.end(), fd), m_openFds.end());
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

void CQuoteSim::HoldOpen(int fd) {
    // Waits for the peer's close (a read of 0 or an error), a release or a stop.
    char buf[256];
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_bReleaseStalls || !m_running)
                return;
        }
        pollfd p{fd, POLLIN, 0};
        // The short timeout brings the loop back to the two flags every 20 ms, as a release does
        // not wake poll. Bytes the peer still sends are read and dropped.
        const int ready = ::poll(&p, 1, 20);
        if (ready < 0)
            return;
        if (ready > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) {
            {
                std::lock_guard lock(m_mutex);
                ++m_nClosedByPeer;
            }
            m_changed.notify_all();
            return;
        }
    }
}

size_t CQuoteSim::GetClosedByPeerCount() const {
    std::lock_guard lock(m_mutex);
    return m_nClosedByPeer;
}

void CQuoteSim::SetQuote(const SimQuote& quote) {
    std::lock_guard lock(m_mutex);
    m_quotes[quote.symbol] = quote;
}

void CQuoteSim::RemoveQuote(const std::string& symbol) {
    std::lock_guard lock(m_mutex);
    m_quotes.erase(symbol);
}

// Returns a copy, so the result stays valid when the quote is later changed or removed.
std::optional<SimQuote> CQuoteSim::GetQuote(const std::string& symbol) const {
    std::lock_guard lock(m_mutex);
    auto it = m_quotes.find(symbol);
    if (it == m_quotes.end())
        return std::nullopt;
    return it->second;
}

void CQuoteSim::SetRandomWalk(bool on, uint32_t seed) {
    std::lock_guard lock(m_mutex);
    m_bRandomWalk = on;
    // Seeds the generator even when the walk is turned off. The same seed with the same order of
    // requests repeats the same prices.
    m_random.seed(seed);
}

void CQuoteSim::PushFault(const SimFault& fault) {
    std::lock_guard lock(m_mutex);
    m_queuedFaults.push_back(fault);
}

void CQuoteSim::SetStandingFault(const SimFault& fault) {
    std::lock_guard lock(m_mutex);
    m_standingFault = fault;
}

// Affects only later requests; a connection that has already taken its fault keeps its own copy.
void CQuoteSim::ClearFaults() {
    std::lock_guard lock(m_mutex);
    m_queuedFaults.clear();
    m_standingFault = SimFault{};
}

void CQuoteSim::ReleaseStalls() {
    {
        std::lock_guard lock(m_mutex);
        // Stays set until the next Start, so later stalls and holds end at once as well, not just
        // those waiting now.
        m_bReleaseStalls = true;
    }
    m_changed.notify_all();
}

std::vector<SimRequest> CQuoteSim::GetRequests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

size_t CQuoteSim::GetRequestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void CQuoteSim::ClearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// Counts the requests recorded since the last ClearRequests, not new ones. Returns true at once
// when enough are already there, and false if the time runs out first.
bool CQuoteSim::WaitForRequests(size_t count, int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_requests.size() >= count; });
}

bool ReadSymbolFile(const std::string& path,
                    const std::function<void(const std::string& symbol, double price,
                                             const std::string& name)>& each) {
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        // The classic locale makes the decimal sign a point whatever the program's global locale
        // is.
        words.imbue(std::locale::classic());
        std::string symbol, name, word;
        double price = 0;
        // A line without a symbol and a readable price is skipped without an error; only a file
        // that cannot be opened makes the function return false.
        if (!(words >> symbol >> price))
            continue;
        // Words are joined by single blanks: "XYZ 12.5 Some   Name" gives the name "Some Name".
        // Without further words the name stays empty and the callback decides what to do.
        while (words >> word)
            name += (name.empty() ? "" : " ") + word;
        each(symbol, price, name);
    }
    return true;
}

}  // namespace quotesim
