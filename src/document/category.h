// A user category: a named group of securities. Ids 1 "All Symbols" and 2
// "Portfolio" are built in (no CCategory, never stored); user categories take the ids
// 100 to 199, so at most 100 exist.
#pragma once

#include <string>
#include <utility>

enum : int {
    kCategoryAll = 1,
    kCategoryPortfolio = 2,
    kFirstUserCategory = 100,
    kLastUserCategory = 199,
};

// Names of the built-in categories.
inline constexpr const char* kCategoryAllName = "All Symbols";
inline constexpr const char* kCategoryPortfolioName = "Portfolio";

inline bool IsUserCategoryId(int id) {
    return id >= kFirstUserCategory && id <= kLastUserCategory;
}

class CCategory {
public:
    CCategory() = default;
    explicit CCategory(std::string name) : m_strName(std::move(name)) {}

    std::string m_strName;
    std::string m_strReserved;  // stored and read back, never set or shown
};

// The display name of any category id: the built-in names for 1 and 2, else the
// user category's name (empty when `category` is null).
std::string CategoryDisplayName(int id, const CCategory* category);
