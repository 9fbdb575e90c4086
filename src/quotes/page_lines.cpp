// Line index of an answer page.
#include "quotes/page_lines.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// How common a byte is in HTML pages (higher: more common). The search looks for the
// needle's least common byte with memchr and checks the needle around each hit.
constexpr std::array<unsigned char, 256> MakeRanks() {
    std::array<unsigned char, 256> r{};
    for (int c = 0; c < 256; ++c)
        r[c] = c >= 128 ? 10 : 40;
    const char* common = " etaoinsrhldcumpfgbywvk<>/=\"";
    for (int i = 0; common[i] != 0; ++i)
        r[static_cast<unsigned char>(common[i])] = 250 - i * 4;
    for (int c = 'A'; c <= 'Z'; ++c)
        r[c] = 60;
    for (int c = '0'; c <= '9'; ++c)
        r[c] = 120;
    r['&'] = r[';'] = 100;
    r['\n'] = 130;
    return r;
}

constexpr std::array<unsigned char, 256> kRanks = MakeRanks();

// The needle's byte least common in HTML pages, searched for with memchr.
size_t RarePlace(std::string_view needle) {
    size_t rare = 0;
    for (size_t i = 1; i < needle.size(); ++i) {
        if (kRanks[static_cast<unsigned char>(needle[i])] <
            kRanks[static_cast<unsigned char>(needle[rare])]) {
            rare = i;
        }
    }
    return rare;
}

// Whether the needle stands at `at`, its rare byte known to match.
bool MatchesAt(const char* base, size_t at, std::string_view needle) {
    return base[at] == needle[0] && base[at + needle.size() - 1] == needle.back() &&
           std::memcmp(base + at, needle.data(), needle.size()) == 0;
}

constexpr size_t kMaxBytePlaces = 16;

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

CPageLines::CPageLines(std::vector<std::string> lines) : m_lines(std::move(lines)) {
    size_t total = 0;
    for (const std::string& l : m_lines)
        total += l.size() + 1;
    m_joined.resize(total);
    m_starts.resize(m_lines.size());
    char* out = m_joined.data();
    size_t at = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const std::string& l = m_lines[i];
        m_starts[i] = at;
        std::memcpy(out + at, l.data(), l.size());
        at += l.size();
        out[at++] = '\n';
    }
}

size_t CPageLines::Search(std::string_view hay, bool lowered, size_t from,
                          std::string_view needle) const {
    const size_t m = needle.size();
    if (m == 0 || hay.size() < m || from > hay.size() - m)
        return std::string_view::npos;
    const size_t rare = RarePlace(needle);
    const char key = needle[rare];
    const char* base = hay.data();
    size_t at = from + rare;
    const size_t last = hay.size() - m + rare;  // last place the rare byte may stand

    CBytePlaces* known = nullptr;
    for (CBytePlaces& p : m_places) {
        if (p.key == key && p.lowered == lowered) {
            known = &p;
            break;
        }
    }
    if (known == nullptr && at == rare && m_places.size() < kMaxBytePlaces) {
        m_places.push_back({key, lowered, 0, {}});
        known = &m_places.back();
    }
    if (known != nullptr && at <= known->covered) {
        // Step through the places already known, then scan on from the covered end,
        // noting each place found.
        auto it = std::lower_bound(known->places.begin(), known->places.end(), at);
        for (; it != known->places.end(); ++it) {
            if (*it > last)
                return std::string_view::npos;
            if (MatchesAt(base, *it - rare, needle))
                return *it - rare;
        }
        at = known->covered;
        while (at < hay.size()) {
            const void* hit = std::memchr(base + at, key, hay.size() - at);
            if (hit == nullptr) {
                known->covered = hay.size();
                return std::string_view::npos;
            }
            const size_t p = static_cast<const char*>(hit) - base;
            known->places.push_back(p);
            known->covered = p + 1;
            if (p > last)
                return std::string_view::npos;
            if (p >= rare && MatchesAt(base, p - rare, needle))
                return p - rare;
            at = p + 1;
        }
        return std::string_view::npos;
    }
    while (at <= last) {
        const void* hit = std::memchr(base + at, key, last - at + 1);
        if (hit == nullptr)
            return std::string_view::npos;
        const size_t p = static_cast<const char*>(hit) - base;
        if (MatchesAt(base, p - rare, needle))
            return p - rare;
        at = p + 1;
    }
    return std::string_view::npos;
}

bool CPageLines::Find(int start, std::string_view text, bool caseSensitive, int& line,
                      size_t& behind) const {
    if (text.empty() || m_lines.empty())
        return false;
    if (start < 0)
        start = 0;
    if (start >= GetCount())
        return false;
    if (m_last.start == start && m_last.caseSensitive == caseSensitive && m_last.text == text) {
        if (m_last.found) {
            line = m_last.line;
            behind = m_last.behind;
        }
        return m_last.found;
    }
    m_last.start = start;
    m_last.caseSensitive = caseSensitive;
    m_last.text.assign(text);
    m_last.found = FindUncached(start, text, caseSensitive, m_last.line, m_last.behind);
    if (m_last.found) {
        line = m_last.line;
        behind = m_last.behind;
    }
    return m_last.found;
}

bool CPageLines::FindUncached(int start, std::string_view text, bool caseSensitive, int& line,
                              size_t& behind) const {
    // A needle that holds a line end can lie in no line. Needles are short, so a plain
    // loop beats a library call here.
    for (const char c : text) {
        if (c == '\n')
            return false;
    }
    std::string lowered;
    std::string_view hay = m_joined;
    if (!caseSensitive) {
        if (!m_bLowered) {
            m_lowerJoined = m_joined;
            for (char& c : m_lowerJoined)
                c = Lower(c);
            m_bLowered = true;
        }
        hay = m_lowerJoined;
        lowered.assign(text);
        for (char& c : lowered)
            c = Lower(c);
        text = lowered;
    }
    const size_t at = Search(hay, !caseSensitive, m_starts[static_cast<size_t>(start)], text);
    if (at == std::string_view::npos)
        return false;
    // The match mostly lies a few lines past the start line: gallop from there, then
    // halve (the start line begins at or before the match).
    const size_t count = m_starts.size();
    size_t lo = static_cast<size_t>(start);
    size_t hi = lo + 1;
    for (size_t step = 1; hi < count && m_starts[hi] <= at; step *= 2) {
        lo = hi;
        hi = lo + step;
    }
    hi = std::min(hi, count);
    const auto it = std::upper_bound(m_starts.begin() + static_cast<std::ptrdiff_t>(lo),
                                     m_starts.begin() + static_cast<std::ptrdiff_t>(hi), at);
    line = static_cast<int>(it - m_starts.begin()) - 1;
    behind = at - m_starts[static_cast<size_t>(line)] + text.size();
    return true;
}
