// Request texts, answer splitting, status codes and header lookups of the network
// clients, on plain bytes.
#include "quotes/http_answer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

// Pins the request bytes exactly, since HTTP/1.0 framing depends on the CR LF pairs. The host is
// h.test and the path /p throughout. A "?" is written only when the query is not empty, so an
// empty query gives /p and "a=1" gives /p?a=1.
TEST(HttpRequestText, IsBuiltByteForByte) {
    struct Case {
        const char* what;
        int method;
        const char* proxy;
        int port;
        const char* query;
        std::vector<std::string> headers;
        const char* body;
        const char* expected;
    };
    const Case cases[] = {
        {"proxy, port 80: absolute form",
         0,
         "proxy",
         80,
         "a=1",
         {},
         "",
         "GET http://h.test/p?a=1 HTTP/1.0\r\n\r\n"},
        {"proxy, port 443", 0, "proxy", 443, "", {}, "", "GET https://h.test/p HTTP/1.0\r\n\r\n"},
        {"proxy, other port: only the path",
         0,
         "proxy",
         8080,
         "",
         {},
         "",
         "GET /p HTTP/1.0\r\n\r\n"},
        {"no proxy", 0, "", 80, "", {}, "", "GET /p HTTP/1.0\r\n\r\n"},
        {"header lines keep a CR LF they have",
         0,
         "",
         80,
         "",
         {"A: 1", "B: 2\r\n"},
         "",
         "GET /p HTTP/1.0\r\nA: 1\r\nB: 2\r\n\r\n"},
        {"POST with body",
         1,
         "",
         80,
         "",
         {"X: y"},
         "k=v",
         "POST /p HTTP/1.0\r\nX: y\r\nContent-type: application/x-www-form-urlencoded\r\n"
         "Content-length: 3\r\n\r\nk=v"},
        {"POST without body ends with one CR LF",
         1,
         "",
         80,
         "q=1",
         {},
         "",
         "POST /p?q=1 HTTP/1.0\r\n\r\n"},
        {"unknown method builds nothing", 2, "", 80, "", {}, "x", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            BuildHttpRequest(c.method, c.proxy, "h.test", c.port, "/p", c.query, c.headers, c.body),
            c.expected)
            << c.what;
    }
}

// UrlEncode works in place on a whole query and therefore leaves "&", "=" and "?" alone.
// UrlEncodeValue is for one value inside a query and escapes those separators too.
TEST(UrlEncoding, FormEncodesAndValuesCannotAddParameters) {
    std::string text = "a b&c/d";
    UrlEncode(text);
    EXPECT_EQ(text, "a+b&c%2fd");
    // Bytes outside ASCII and control bytes become two lower-case hex digits, E9 turning into %e9.
    // A literal "%" becomes %25, so text that is already encoded must not be passed through again.
    std::string bytes = "\xE9\x01%=?";
    UrlEncode(bytes);
    EXPECT_EQ(bytes, "%e9%01%25=?");
    EXPECT_EQ(UrlEncodeValue("AB C"), "AB+C");
    // With "&", "=" and "?" escaped, the text stays one value; left as they are, "&evil=1" would
    // be read as a second parameter.
    EXPECT_EQ(UrlEncodeValue("X&evil=1?"), "X%26evil%3d1%3f");
    EXPECT_EQ(UrlEncodeValue("BRK.B-^DJI"), "BRK.B-%5eDJI");
}

TEST(HttpAnswerSplit, FollowsTheLineRulesOfTheOneShotClient) {
    // Mixes the line ends on purpose: CR LF after the status line, LF LF after "A: 1", a lone CR
    // after "B", then CR LF CR LF, which does give an empty line. "last" has no line end and still
    // counts as a line.
    std::string buffer = "HTTP/1.0 200 OK\r\nA: 1\n\nB\rC\r\n\r\nlast";
    Lines lines;
    // Starts at 0 so that the npos expected below has to come from the splitter, which sets it
    // when no raw body is asked for.
    size_t raw = 0;
    SplitHttpAnswer(buffer, false, false, lines, raw);
    // LF LF is one line end, so the bare-LF empty line disappears.
    EXPECT_EQ(lines, (Lines{"HTTP/1.0 200 OK", "A: 1", "B", "C", "", "last"}));
    EXPECT_EQ(raw, std::string::npos);
}

TEST(HttpAnswerSplit, RawBodyStartsBehindTheFirstEmptyLine) {
    std::string crlf = "HTTP/1.0 200 OK\r\nX: 1\r\n\r\nbody\r\nmore";
    Lines lines;
    size_t raw = 0;
    SplitHttpAnswer(crlf, false, true, lines, raw);
    // Has to stop the test on failure, because substr(npos) would throw.
    ASSERT_NE(raw, std::string::npos);
    EXPECT_EQ(crlf.substr(raw), "body\r\nmore");
    EXPECT_EQ(lines, (Lines{"HTTP/1.0 200 OK", "X: 1", ""}));

    // LF LF counts as one line end, so no empty line is seen, no raw body is found, and "body"
    // ends up among the lines.
    std::string lflf = "HTTP/1.0 200 OK\nX: 1\n\nbody";
    lines.clear();
    // raw still holds the offset from the first call, so this also shows that a search without a
    // result resets it.
    SplitHttpAnswer(lflf, false, true, lines, raw);
    EXPECT_EQ(raw, std::string::npos);
    EXPECT_EQ(lines, (Lines{"HTTP/1.0 200 OK", "X: 1", "body"}));
}

TEST(HttpAnswerSplit, BlanksNulBytesOnRequest) {
    // The explicit length of 6 keeps the NUL byte and what follows it; built from the literal
    // alone, the string would end after "a".
    std::string buffer("a\0b\r\nc", 6);
    Lines lines;
    size_t raw = 0;
    SplitHttpAnswer(buffer, true, false, lines, raw);
    EXPECT_EQ(lines, (Lines{"a b", "c"}));
}

TEST(QuoteAnswerSplit, CutsLinesAndCells) {
    // The three flags are, in order, cutting at cells, regrouping cells and blanking NUL bytes.
    // With all of them off, CR LF, LF and lone CR each end a line.
    EXPECT_EQ(SplitQuoteAnswer("a\r\nb\nc\rd", false, false, false), (Lines{"a", "b", "c", "d"}));
    // Cells: a line behind every end tag that a cell follows, in either case, with or
    // without a blank between; text after the last line end is the last line as it is.
    EXPECT_EQ(SplitQuoteAnswer("<TD>a</TD><TD>b</TD>\r\n<td>c</td> <td>d</td>\r\n<td>e</td><td>f",
                               true, false, false),
              (Lines{"<TD>a</TD>", "<TD>b</TD>", "<td>c</td>", " <td>d</td>", "<td>e</td><td>f"}));
    // The earliest boundary is cut first, whatever its case.
    EXPECT_EQ(SplitQuoteAnswer("<td>a</td><td>b</TD><TD>c\n", true, false, false),
              (Lines{"<td>a</td>", "<td>b</TD>", "<TD>c"}));
}

// Without blanking, the NUL cuts off "z" and also the complete line "w" behind it. With blanking
// the NUL becomes a space, and the text behind it is split as usual.
TEST(QuoteAnswerSplit, NulBytesEndTheTextUnlessBlanked) {
    const std::string page("x\r\ny\0z\r\nw", 9);
    EXPECT_EQ(SplitQuoteAnswer(page, false, false, false), (Lines{"x", "y"}));
    EXPECT_EQ(SplitQuoteAnswer(page, false, false, true), (Lines{"x", "y z", "w"}));
}

TEST(QuoteAnswerSplit, RegroupsEachCellOntoOneLine) {
    const std::string page =
        "<tr><td>Last Trade</td><td>12.5</td></tr>\r\n"
        "<td>\r\nVol\r\nume\r\n</td>tail\r\n"
        "plain\r\n"
        "<td>never closed\r\nmore";
    // Line ends inside a cell are dropped, which joins "Vol" and "ume" into "Volume", while text
    // outside cells gets lines of its own. A cell that is never closed is left out together with
    // everything after it, so "more" is missing too.
    EXPECT_EQ(SplitQuoteAnswer(page, false, true, false),
              (Lines{"<tr>", "<td>Last Trade</td>", "<td>12.5</td>", "</tr>", "<td>Volume</td>",
                     "tail", "plain"}));
}

TEST(LineCuts, BreaksAndCells) {
    // The first line holds both spellings and is cut at <BR> only; the second has just <br> and is
    // cut at both places.
    Lines lines{"a<br>b<BR>c", "x<br>y<br>z"};
    SplitLinesAtBreaks(lines);
    EXPECT_EQ(lines, (Lines{"a<br>b", "c", "x", "y", "z"}));
    Lines cells{"<td>1</td><td>2</td><td>3"};
    SplitLinesAtCells(cells);
    // The cut uses up the "<" of the next cell, so pieces after the first begin with "td>". Code
    // that reads them cannot search for a full "<td>".
    EXPECT_EQ(cells, (Lines{"<td>1</td>", "td>2</td>", "td>3"}));
}

// Both readers skip lines ahead of the status line or fail without one, but differ in case: the
// quote reader wants "HTTP/" in capitals, the other accepts "http/" as well.
TEST(StatusCodes, QuoteAndOneShotRules) {
    int code = -1;
    EXPECT_TRUE(GetQuoteStatusCode({"junk", "HTTP/1.1 302 Found"}, code));
    EXPECT_EQ(code, 302);
    // Reset so that the -1 checked after the three failures shows that a failed lookup leaves the
    // caller's value untouched.
    code = -1;
    EXPECT_FALSE(GetQuoteStatusCode({"HTTP/1.0 OK 200"}, code));
    EXPECT_FALSE(GetQuoteStatusCode({"http/1.0 200 OK"}, code));  // exact case
    EXPECT_FALSE(GetQuoteStatusCode({"<html>no status</html>"}, code));
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(GetHttpStatusCode({"http/1.0 404 Not Found"}, code));
    EXPECT_EQ(code, 404);
    // A status number too long for an int saturates instead of overflowing.
    EXPECT_TRUE(GetQuoteStatusCode({"HTTP/1.0 99999999999999999999 Huge"}, code));
    EXPECT_EQ(code, INT_MAX);
}

TEST(HeaderLookup, SearchesOnlyTheHeaderBlockByName) {
    // X-Content-Length comes first to catch a search that matches inside a longer name. The next
    // line has blanks on both sides of the colon and at the end, and they must not reach the
    // value.
    const Lines lines{"HTTP/1.0 200 OK",
                      "X-Content-Length: 5",
                      "content-length :  1234 ",
                      "Set-Cookie: a=b; path=/",
                      "",
                      "Location: http://body.test/"};
    std::string value;
    EXPECT_TRUE(FindHeaderInLines(lines, "Content-Length", value));
    EXPECT_EQ(value, "1234");
    // The name may be given with its colon, and its case does not matter.
    EXPECT_TRUE(FindHeaderInLines(lines, "set-cookie:", value));
    EXPECT_EQ(value, "a=b; path=/");
    EXPECT_FALSE(FindHeaderInLines(lines, "Location", value));  // it is in the body
    EXPECT_FALSE(FindHeaderInLines(lines, "Content", value));   // a name, not a prefix
    // These lines neither open with a status line nor contain an empty line, so there is no header
    // block to search.
    EXPECT_FALSE(FindHeaderInLines({"<html>", "Location: x"}, "Location", value));

    const std::string buffer = "HTTP/1.0 200 OK\r\nContent-Length: 99\r\n\r\nServer: body\r\n";
    EXPECT_TRUE(FindHeaderInBuffer(buffer, "content-length", value));
    EXPECT_EQ(value, "99");
    EXPECT_FALSE(FindHeaderInBuffer(buffer, "Server", value));
    // A header line cut off in the middle of its name is no match, so the lookup can be asked of
    // an answer that is still arriving.
    EXPECT_FALSE(FindHeaderInBuffer("HTTP/1.0 200 OK\r\nContent-Le", "Content-Length", value));
}

// The value of a credential header is replaced while its name and the CR LF stay, so a trace still
// shows that the header was sent. Names match in either case.
TEST(Traces, HideCredentialsAndCookies) {
    const std::string request =
        "GET / HTTP/1.0\r\nAuthorization: Basic dXNlcjpwdw==\r\nproxy-authorization: Basic "
        "c2VjcmV0\r\ncookie: session=s3ss10n\r\nAccept: */*\r\n\r\n";
    const std::string traced = RedactCredentials(request);
    EXPECT_EQ(traced.find("dXNlcjpwdw=="), std::string::npos);
    EXPECT_EQ(traced.find("c2VjcmV0"), std::string::npos);
    EXPECT_EQ(traced.find("s3ss10n"), std::string::npos);
    EXPECT_NE(traced.find("Accept: */*\r\n"), std::string::npos);
    // find() is case-sensitive, so the lower-case proxy-authorization line cannot satisfy this
    // check; it has to be the first header.
    EXPECT_NE(traced.find("Authorization: (hidden)\r\n"), std::string::npos);
    EXPECT_NE(traced.find("cookie: (hidden)\r\n"), std::string::npos);
}

TEST(Progress, ReceivedAmount) {
    EXPECT_EQ(FormatReceivedAmount(0), "0 bytes");
    // 1023 is the last amount shown in bytes. From 1024 on it is divided by 1024 and given one
    // decimal, so 1536 becomes 1.5K.
    EXPECT_EQ(FormatReceivedAmount(1023), "1023 bytes");
    EXPECT_EQ(FormatReceivedAmount(1024), "1.0K");
    EXPECT_EQ(FormatReceivedAmount(1536), "1.5K");
}

TEST(Framing, ComparesTheBodyWithContentLengthBehindTheHeaderBlock) {
    struct Case {
        const char* answer;
        bool truncated;
        size_t completeSize;  // npos: not complete before the close
    };
    const size_t npos = std::string::npos;
    // The complete size is the header block plus Content-Length. In the second case the block
    // takes 17 + 19 + 2 = 38 bytes and the body 5, giving 43. With a length of 3 it is 41, and the
    // surplus bytes do not count as truncation.
    const Case cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nshort", true, npos},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nshort", false, 43},
        {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nshort", false, 41},
        {"HTTP/1.0 200 OK\r\n\r\nno length", false, npos},
        {"<html>no header block", false, npos},
        // Bare LF ends, a body that holds CR LF CR LF: the header block ends at LF LF.
        {"HTTP/1.0 200 OK\nContent-Length: 12\n\nab\r\n\r\ncdefgh", false, 48},
        {"HTTP/1.0 200 OK\nContent-Length: 13\n\nab\r\n\r\ncdefgh", true, npos},
        // Lone CR ends, and the line rules mixed.
        {"HTTP/1.0 200 OK\rContent-Length: 2\r\rok", false, 37},
        {"HTTP/1.0 200 OK\r\nContent-Length: 2\n\r\nok", false, 39},
        // A CR at the end may be the first half of CR LF: the header block is not done.
        {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r", false, npos},
        {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", false, 38},
        {"HTTP/1.0 200 OK\r\nContent-Length: x\r\n\r\n", false, npos},
    };
    // The two functions are not opposites. Without a usable length an answer is neither truncated
    // nor complete, and the reader has to wait for the close.
    for (const Case& c : cases) {
        EXPECT_EQ(IsAnswerTruncated(c.answer), c.truncated) << c.answer;
        EXPECT_EQ(GetCompleteAnswerSize(c.answer), c.completeSize) << c.answer;
    }
}

TEST(UrlWithPort, TakesThePortBehindTheHost) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* path;
        const char* query;
        bool secure;
    };
    // A missing path becomes "/", and the query comes back without its "?". Ports 0 and 70000 lie
    // outside 1 to 65535, and a colon with no digits behind it is refused as well.
    const Case cases[] = {
        {"http://h.test:8080/a/b?x=1", true, "h.test", 8080, "/a/b", "x=1", false},
        {"HTTPS://h.test/a", true, "h.test", 80, "/a", "", true},
        {"http://h.test:81", true, "h.test", 81, "/", "", false},
        {"http://h.test:0/a", false, "", 0, "", "", false},
        {"http://h.test:70000/a", false, "", 0, "", "", false},
        {"http://h.test:/a", false, "", 0, "", "", false},
    };
    for (const Case& c : cases) {
        std::string host, path, query;
        // The port goes in with the caller's default and is changed only when the URL names one.
        // That holds for https too: the second case keeps 80 and reports the scheme through
        // secure.
        int port = 80;
        bool secure = false;
        EXPECT_EQ(SplitUrlWithPort(c.url, host, port, path, query, secure), c.ok) << c.url;
        // The outputs of a refused URL are not checked, so callers must not rely on them.
        if (!c.ok)
            continue;
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
        EXPECT_EQ(query, c.query) << c.url;
        EXPECT_EQ(secure, c.secure) << c.url;
    }
}
