// The recent-file list of the File menu: up to four documents, the last opened first,
// kept as "File1" to "File4" in the section "Recent File List".
#pragma once

#include <string>
#include <vector>

class ISettingsStore;

class CRecentFiles {
public:
    static constexpr int kMaxEntries = 4;

    void Load(const ISettingsStore& store);
    void Save(ISettingsStore& store) const;
    // Puts `path` first (an entry of the same path moves up); empty paths are ignored.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};
