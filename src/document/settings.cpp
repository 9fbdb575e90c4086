// Derived values of the user's preferences.
#include "document/settings.h"

#include <string>

const std::string& CSettings::GetTickerFont() const {
    static const std::string kDefaultFont = "MS Sans Serif";
    return m_strTickerFont.empty() ? kDefaultFont : m_strTickerFont;
}
