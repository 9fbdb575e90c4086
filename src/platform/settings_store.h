// Where the user's settings are kept: named values in sections, read and written one
// at a time, as the program's registry profile functions did. The Qt back end keeps an
// INI file in the user's config directory; tests use CMemorySettingsStore.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kSectionSettings = "Settings";
inline constexpr const char* kSectionToolbars = "Toolbars3";
inline constexpr const char* kSectionTip = "Tip";
inline constexpr const char* kSectionRecentFiles = "Recent File List";

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;

    // A stored number; nullopt when absent or not a number. Numbers are kept as
    // decimal text, so this reads the text and converts it.
    virtual std::optional<int64_t> ReadNumber(std::string_view section,
                                              std::string_view name) const;
    // A stored text (bytes as written); nullopt when absent.
    virtual std::optional<std::string> ReadText(std::string_view section,
                                                std::string_view name) const = 0;
    virtual void WriteNumber(std::string_view section, std::string_view name, int64_t value) = 0;
    virtual void WriteText(std::string_view section, std::string_view name,
                           std::string_view value) = 0;
    virtual void Remove(std::string_view section, std::string_view name) = 0;
    // Puts what was written on disk; false when that failed (the values written
    // since are then not kept).
    virtual bool Flush() { return true; }
    // Where the values are kept, for messages (model text bytes); "" when nowhere.
    virtual std::string GetLocation() const { return {}; }

    // Absent values give the default. A 32-bit read of a wider value keeps its low bits,
    // as a registry integer would.
    int32_t ReadInt(std::string_view section, std::string_view name, int32_t def) const {
        return static_cast<int32_t>(ReadNumber(section, name).value_or(def));
    }
    int64_t ReadInt64(std::string_view section, std::string_view name, int64_t def) const {
        return ReadNumber(section, name).value_or(def);
    }
    std::string ReadString(std::string_view section, std::string_view name,
                           std::string_view def = {}) const {
        return ReadText(section, name).value_or(std::string(def));
    }
};

// Values in memory, numbers kept as decimal text like the INI file keeps them.
class CMemorySettingsStore : public ISettingsStore {
public:
    std::optional<std::string> ReadText(std::string_view section,
                                        std::string_view name) const override;
    void WriteNumber(std::string_view section, std::string_view name, int64_t value) override;
    void WriteText(std::string_view section, std::string_view name,
                   std::string_view value) override;
    void Remove(std::string_view section, std::string_view name) override;

    bool Contains(std::string_view section, std::string_view name) const;
    size_t Count() const { return m_values.size(); }

private:
    static std::string Key(std::string_view section, std::string_view name);
    std::map<std::string, std::string> m_values;
};

// Reads a whole decimal number (optional sign); nullopt for anything else.
std::optional<int64_t> ParseStoredNumber(std::string_view text);
