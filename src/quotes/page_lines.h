// The lines of an answer page, with an index that makes keyword searches fast: the
// lines are also kept joined (by "\n", which no line holds), so finding the first line
// at or after a start line that holds a text is one search over contiguous bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CPageLines {
public:
    CPageLines() = default;
    explicit CPageLines(std::vector<std::string> lines);

    int GetCount() const { return static_cast<int>(m_lines.size()); }
    const std::string& GetLine(int index) const { return m_lines[static_cast<size_t>(index)]; }
    const std::vector<std::string>& GetLines() const { return m_lines; }

    // The first line from `start` on (0 when negative) that holds `text`; `behind` is
    // the position just behind it. Case-insensitive compares lower-case both texts. An
    // empty text finds nothing.
    bool Find(int start, std::string_view text, bool caseSensitive, int& line,
              size_t& behind) const;

private:
    // Every place of one byte in one of the joined texts, from its start up to
    // `covered`. Searches that start inside the covered part (the many searches from
    // the top of a batch answer) step through these places instead of scanning again.
    struct CBytePlaces {
        char key;
        bool lowered;
        size_t covered;
        std::vector<size_t> places;
    };
    // The last answer: the keyword rules often ask the same question twice in a row
    // (two values of one line, a number and then a word behind one keyword).
    struct CAnswer {
        int start = -1;
        bool caseSensitive = false;
        std::string text;
        bool found = false;
        int line = -1;
        size_t behind = 0;
    };

    size_t Search(std::string_view hay, bool lowered, size_t from, std::string_view needle) const;
    bool FindUncached(int start, std::string_view text, bool caseSensitive, int& line,
                      size_t& behind) const;

    std::vector<std::string> m_lines;
    std::string m_joined;
    std::vector<size_t> m_starts;  // offset of each line in m_joined
    mutable std::string m_lowerJoined;
    mutable bool m_bLowered = false;
    mutable std::vector<CBytePlaces> m_places;
    mutable CAnswer m_last;
};
