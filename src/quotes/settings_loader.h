// Loading and saving the user's settings: every value of the settings table, the
// first-run market hours, the saved credentials (sealed with the per-user secret
// box), the per-server values "pso%d" and "pss%d", and the current quote server.
#pragma once

#include <functional>
#include <string>

#include "document/frame.h"
#include "document/settings.h"
#include "document/settings_table.h"
#include "document/time_zone.h"
#include "platform/secret_box.h"
#include "platform/settings_store.h"
#include "quotes/server_list.h"

class CSettingsLoader {
public:
    // `secrets` may be null: secrets are then neither read from sealed values nor
    // written (never in clear).
    CSettingsLoader(ISettingsStore& store, CSettings& settings, CServerList& servers,
                    const CSecretBox* secrets)
        : m_store(store), m_settings(settings), m_servers(servers), m_secrets(secrets) {}

    // The zone recorded by the main frame; gives the first-run market hours.
    void SetTimeZone(const CTimeZoneInfo& zone) { m_zone = zone; }
    // Run right after "autoupdate" is read.
    std::function<void()> m_fnUpdateAutoState;
    // Restore / save the tool-bar layout (section "Toolbars3"); restored only when the
    // stored layout version is 3 or more.
    std::function<void()> m_fnRestoreBars;
    std::function<void()> m_fnSaveBars;

    // Reads every setting into the members; absent values take their defaults.
    void LoadSettings();
    // The per-server values of every record not yet placed, then the stored current
    // server. LoadSettings runs it; the main frame runs it again after the
    // server-parameters file has added its records, so their order, enabling and
    // credentials and a current server among them survive a restart.
    void ApplyServerSettings();
    // Writes every member back. Secrets that are empty or not to be kept are removed.
    // False when the store could not put the values on disk (a read-only or missing
    // configuration folder): nothing of this save is kept then.
    bool SaveSettings();
    // The message for a failed save: "Settings could not be saved to '<place>'.".
    std::string GetSaveFailureText() const;
    // Saves and tells the user of a failure: the message goes to the status bar at
    // every failed save, and into a message box the first time in this run. The main
    // window's SaveSettings calls this. The answer is SaveSettings' answer.
    bool SaveSettingsAndReport(IFrame& frame);

    static std::string ServerOrderName(int32_t id);        // "pso%d"
    static std::string ServerCredentialsName(int32_t id);  // "pss%d"

private:
    std::string ReadSecret(const std::string& name, ESettingType type) const;
    void WriteSecret(const std::string& name, const std::string& value, bool keep);

    ISettingsStore& m_store;
    CSettings& m_settings;
    CServerList& m_servers;
    const CSecretBox* m_secrets;
    CTimeZoneInfo m_zone;
    bool m_bFailureShown = false;  // the message box of a failed save, once per run
};

// The bytes that the older Base64 encoder (signed bytes, see Base64EncodeSignedLegacy)
// was given, from its text; false when the text is not Base64.
bool DecodeSignedLegacyBase64(std::string_view text, std::string& bytes);
