/*
 * Keeps a short list of distinct paths in memory, newest first, and copies it to and from numbered
 * entries of the settings store. Add relies on Remove to drop an equal path before inserting at
 * the front.
 */
#include "mainframe/recent_files.h"

#include <algorithm>

#include "platform/settings_store.h"

namespace {

std::string EntryName(int i) {
    return "File" + std::to_string(i + 1);
}

}  // namespace

void CRecentFiles::Load(const ISettingsStore& store) {
    m_entries.clear();
    for (int i = 0; i < kMaxEntries; ++i) {
        const auto path = store.ReadText(kSectionRecentFiles, EntryName(i));
        if (path && !path->empty() &&
            std::find(m_entries.begin(), m_entries.end(), *path) == m_entries.end())
            m_entries.push_back(*path);
    }
}

// Slots past the end are removed, so a list that shrank from four to two leaves no old File3 or
// File4 for the next Load.
void CRecentFiles::Save(ISettingsStore& store) const {
    for (int i = 0; i < kMaxEntries; ++i) {
        if (i < static_cast<int>(m_entries.size()))
            store.WriteText(kSectionRecentFiles, EntryName(i), m_entries[i]);
        else
            store.Remove(kSectionRecentFiles, EntryName(i));
    }
}

void CRecentFiles::Add(const std::string& path) {
    if (path.empty())
        return;
    Remove(path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > static_cast<size_t>(kMaxEntries))
        m_entries.resize(kMaxEntries);
}

void CRecentFiles::Remove(const std::string& path) {
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
}
