// The in-memory settings store and the number form shared by the stores.
#include "platform/settings_store.h"

#include <charconv>

std::optional<int64_t> ParseStoredNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::string CMemorySettingsStore::Key(std::string_view section, std::string_view name) {
    std::string key(section);
    key += '\0';
    key += name;
    return key;
}

std::optional<int64_t> ISettingsStore::ReadNumber(std::string_view section,
                                                  std::string_view name) const {
    const auto text = ReadText(section, name);
    if (!text)
        return std::nullopt;
    return ParseStoredNumber(*text);
}

std::optional<std::string> CMemorySettingsStore::ReadText(std::string_view section,
                                                          std::string_view name) const {
    const auto it = m_values.find(Key(section, name));
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

void CMemorySettingsStore::WriteNumber(std::string_view section, std::string_view name,
                                       int64_t value) {
    m_values[Key(section, name)] = std::to_string(value);
}

void CMemorySettingsStore::WriteText(std::string_view section, std::string_view name,
                                     std::string_view value) {
    m_values[Key(section, name)] = std::string(value);
}

void CMemorySettingsStore::Remove(std::string_view section, std::string_view name) {
    m_values.erase(Key(section, name));
}

bool CMemorySettingsStore::Contains(std::string_view section, std::string_view name) const {
    return m_values.count(Key(section, name)) != 0;
}
