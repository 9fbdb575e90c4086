// The line index of answer pages: its searches remember byte places and the last
// answer, so a run of mixed questions on one page must answer each exactly as a plain
// line-by-line search would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quotes/page_lines.h"

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerText(std::string s) {
    for (char& c : s)
        c = Lower(c);
    return s;
}

// The plain reading of Find: each line from `start` on, searched on its own.
bool ReferenceFind(const std::vector<std::string>& lines, int start, const std::string& text,
                   bool caseSensitive, int& line, size_t& behind) {
    if (text.empty() || text.find('\n') != std::string::npos)
        return false;
    const std::string needle = caseSensitive ? text : LowerText(text);
    for (int i = start < 0 ? 0 : start; i < static_cast<int>(lines.size()); ++i) {
        const std::string hay = caseSensitive ? lines[i] : LowerText(lines[i]);
        const size_t at = hay.find(needle);
        if (at != std::string::npos) {
            line = i;
            behind = at + needle.size();
            return true;
        }
    }
    return false;
}

struct Question {
    int start;
    const char* text;
    bool caseSensitive;
};

TEST(PageLinesTest, MixedQuestionsAnswerAsAPlainLineSearch) {
    // Three blocks sharing their keywords, as a batch answer has them; ':' and 'B' occur
    // both in keywords and elsewhere, so remembered places must be checked, not trusted.
    const std::vector<std::string> page = {
        "HTTP/1.0 200 OK",
        "<p>Time 4:00 (NYSE:AAA)</p>",
        "<th>Bid</th> <td>1.00</td>",
        "<th>Ask</th>",
        "",
        "<p>Time 4:01 (NYSE:BBB)</p>",
        "<th>Bid</th> <td>2.00</td> BID",
        "<p>Time 4:02 (NASDAQ:CCC)</p>",
        "<th>bid</th>",
        "<i>::DDD)</i>",
        ":CCC",
    };
    const CPageLines lines{std::vector<std::string>(page)};
    const Question questions[] = {
        // From the top, later blocks first, so places are noted past earlier matches.
        {0, ":CCC)", true},
        {0, ":AAA)", true},
        {0, ":BBB)", true},
        {0, "::D", true},  // stops just before a place not noted yet
        {0, ":DDD)", true},
        {0, ":EEE)", true},
        {0, ":CCC", true},
        // The same question twice, then with the other case rule and another start.
        {2, ">Bid", true},
        {2, ">Bid", true},
        {2, ">Bid", false},
        {3, ">Bid", true},
        {7, ">Bid", true},
        {7, ">Bid", false},
        {-4, "bid<", false},
        {0, "BID", true},
        {0, "BID", false},
        // Starts inside and beyond the noted part, the last line, and past the end.
        {6, ":", true},
        {10, ":CCC", true},
        {10, "CCC)", true},
        {11, ":", true},
        {1, "</p>\n<th>", true},
        {0, "", true},
        {0, "HTTP/1.0 200 OK", true},
        {0, "K", true},
    };
    for (const Question& q : questions) {
        int wantLine = -7;
        size_t wantBehind = 77;
        const bool want =
            ReferenceFind(page, q.start, q.text, q.caseSensitive, wantLine, wantBehind);
        int line = -7;
        size_t behind = 77;
        const bool got = lines.Find(q.start, q.text, q.caseSensitive, line, behind);
        const std::string what = std::string("'") + q.text + "' from " + std::to_string(q.start) +
                                 (q.caseSensitive ? "" : " ignoring case");
        EXPECT_EQ(got, want) << what;
        EXPECT_EQ(line, wantLine) << what;
        EXPECT_EQ(behind, wantBehind) << what;
    }
}

}  // namespace
