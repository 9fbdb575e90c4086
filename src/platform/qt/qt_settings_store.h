// The settings store of the program: an INI file "Brantholm/Quorvane.ini" in the
// user's config directory, read and written through QSettings, sections as groups.
// The file and its directory are kept owner-only (the file 0600, the directory 0700),
// also after QSettings has rewritten the file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/settings_store.h"

class QSettings;

class CQtSettingsStore : public ISettingsStore {
public:
    explicit CQtSettingsStore(const std::string& path = DefaultPath());
    ~CQtSettingsStore() override;
    CQtSettingsStore(const CQtSettingsStore&) = delete;
    CQtSettingsStore& operator=(const CQtSettingsStore&) = delete;

    std::optional<std::string> ReadText(std::string_view section,
                                        std::string_view name) const override;
    void WriteNumber(std::string_view section, std::string_view name, int64_t value) override;
    void WriteText(std::string_view section, std::string_view name,
                   std::string_view value) override;
    void Remove(std::string_view section, std::string_view name) override;
    // Writes the file; false when it could not be written (QSettings' status after
    // the sync), so a failed save is reported instead of lost without a word.
    bool Flush() override;
    // The INI file's path.
    std::string GetLocation() const override;

    // For the framework-style state functions (tool-bar layout, window state).
    QSettings& GetQSettings() { return *m_settings; }
    const std::string& GetPath() const { return m_path; }

    // <config>/Brantholm/Quorvane.ini and the key file beside it.
    static std::string DefaultPath();
    static std::string SecretKeyPath();

private:
    void RestrictFile() const;

    std::string m_path;
    std::unique_ptr<QSettings> m_settings;
};

// Where "qvn.dat" is looked for, in order: the user's data directory (where a
// downloaded file is installed), then the install's data directory.
std::vector<std::string> ServerFileDirectories();
// The user's data directory of the program (made when missing).
std::string UserDataDirectory();
