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

size_t Search(std::string_view hay, size_t from, std::string_view needle) {
    const size_t m = needle.size();
    if (m == 0 || hay.size() < m || from > hay.size() - m)
        return std::string_view::npos;
    size_t rare = 0;
    for (size_t i = 1; i < m; ++i) {
        if (kRanks[static_cast<unsigned char>(needle[i])] <
            kRanks[static_cast<unsigned char>(needle[rare])]) {
            rare = i;
        }
    }
    const char key = needle[rare];
    const char* base = hay.data();
    size_t at = from + rare;
    const size_t last = hay.size() - m + rare;  // last place the rare byte may stand
    while (at <= last) {
        const void* hit = std::memchr(base + at, key, last - at + 1);
        if (hit == nullptr)
            return std::string_view::npos;
        const size_t p = static_cast<const char*>(hit) - base;
        if (std::memcmp(base + p - rare, needle.data(), m) == 0)
            return p - rare;
        at = p + 1;
    }
    return std::string_view::npos;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

CPageLines::CPageLines(std::vector<std::string> lines) : m_lines(std::move(lines)) {
    size_t total = 0;
    for (const std::string& l : m_lines)
        total += l.size() + 1;
    m_joined.reserve(total);
    m_starts.reserve(m_lines.size());
    for (const std::string& l : m_lines) {
        m_starts.push_back(m_joined.size());
        m_joined += l;
        m_joined += '\n';
    }
}

bool CPageLines::Find(int start, std::string_view text, bool caseSensitive, int& line,
                      size_t& behind) const {
    if (text.empty() || m_lines.empty())
        return false;
    if (start < 0)
        start = 0;
    if (start >= GetCount())
        return false;
    // A needle that holds a line end can lie in no line.
    if (text.find('\n') != std::string_view::npos)
        return false;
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
    const size_t at = Search(hay, m_starts[static_cast<size_t>(start)], text);
    if (at == std::string_view::npos)
        return false;
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), at);
    line = static_cast<int>(it - m_starts.begin()) - 1;
    behind = at - m_starts[static_cast<size_t>(line)] + text.size();
    return true;
}
