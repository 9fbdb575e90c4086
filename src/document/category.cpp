// Names of built-in and user categories.
#include "document/category.h"

std::string CategoryDisplayName(int id, const CCategory* category) {
    if (id == kCategoryAll)
        return kCategoryAllName;
    if (id == kCategoryPortfolio)
        return kCategoryPortfolioName;
    return category ? category->m_strName : std::string();
}
