// Reading and writing the settings section.
#include "quotes/settings_loader.h"

#include "document/base64.h"
#include "document/string_table.h"

namespace {

// Moves settings between the store and the settings object by walking the settings table, whose
// rows supply the stored name, the type and the member to fill. Loading goes in stages: plain
// values, then secrets, whose keep flags are plain values, then the order, enabled state and
// credentials of the servers, and finally the bars. Saving walks the same table, adds the entries
// for each server and ends with a flush. ReadSecret and WriteSecret stand between the store and
// the sealed form, and an empty string means no secret.
constexpr const char* kSection = kSectionSettings;

}  // namespace

bool DecodeSignedLegacyBase64(std::string_view text, std::string& bytes) {
    std::string decoded;
    if (Base64Decode(decoded, text) < 0)
        return false;
    // The older encoder summed each group of three as signed bytes, which lowered a byte
    // by one when the byte after it was 0x80 or more; add those borrows back.
    bytes.clear();
    // For example, 41 80 80 was encoded as 40 7F 80. The last byte adds 0x100, giving 40 80 80,
    // and the middle byte then adds 0x10000, giving 41 80 80.
    for (size_t at = 0; at < decoded.size(); at += 3) {
        const size_t n = std::min<size_t>(3, decoded.size() - at);
        // A short last group is filled with zeros. They have no high bit, so they cause no
        // correction, and only the real bytes are appended.
        uint32_t w = 0;
        for (size_t k = 0; k < 3; ++k)
            w = (w << 8) | (k < n ? static_cast<uint8_t>(decoded[at + k]) : 0u);
        // The low byte must be handled first, because its carry can raise the middle byte from
        // 0x7F to 0x80 and so trigger the second correction.
        if ((w & 0x80u) != 0)
            w += 0x100u;
        if ((w & 0x8000u) != 0)
            w += 0x10000u;
        const char group[3] = {static_cast<char>(w >> 16), static_cast<char>(w >> 8),
                               static_cast<char>(w)};
        bytes.append(group, n);
    }
    return true;
}

// The name is built from the id, such as "pso7", so an entry stays with its server when the list
// order changes.
std::string CSettingsLoader::ServerOrderName(int32_t id) {
    return "pso" + std::to_string(id);
}

std::string CSettingsLoader::ServerCredentialsName(int32_t id) {
    return "pss" + std::to_string(id);
}

// A missing, undecodable or unsealable value gives an empty string, so callers cannot tell these
// cases apart.
std::string CSettingsLoader::ReadSecret(const std::string& name, ESettingType type) const {
    const std::string stored = m_store.ReadString(kSection, name);
    if (stored.empty())
        return {};
    if (CSecretBox::IsProtected(stored)) {
        if (!m_secrets)
            return {};
        return m_secrets->Unprotect(stored).value_or(std::string());
    }
    // The plain Base64 form of earlier versions: of "user:password" for credentials,
    // of the password alone for the dial-up password.
    std::string bytes;
    if (!DecodeSignedLegacyBase64(stored, bytes))
        return {};
    // Credentials are held in memory as Base64, the dial-up password as plain bytes. Encoding
    // again, instead of returning the stored text, keeps the corrected bytes.
    return type == ESettingType::kCredentials ? Base64Encode(bytes) : bytes;
}

void CSettingsLoader::WriteSecret(const std::string& name, const std::string& value, bool keep) {
    if (keep && !m_secrets) {
        // Without the key nothing can be sealed, and what was sealed before could not
        // be read this session: a sealed value stays for the next one that has the
        // key; anything else (an older clear form) goes.
        if (!CSecretBox::IsProtected(m_store.ReadString(kSection, name)))
            m_store.Remove(kSection, name);
        return;
    }
    // The secret box exists whenever this writes, since keeping without one has already returned.
    // A cleared value or a switched-off flag removes the entry, even a sealed one.
    if (keep && !value.empty())
        m_store.WriteText(kSection, name, m_secrets->Protect(value));
    else
        m_store.Remove(kSection, name);
}

void CSettingsLoader::LoadSettings() {
    CSettings& s = m_settings;
    const int32_t version = m_store.ReadInt(kSection, "profile_version", 0);
    s.m_nProfileVersion = version;
    // A missing version reads as 0 and marks the first run, which selects the default market hours
    // below.
    s.m_bFirstRun = version == 0;

    // Plain values are independent of each other, so one walk reads them all.
    for (const CSettingDef& d : GetSettingsTable()) {
        switch (d.type) {
            case ESettingType::kInt:
            case ESettingType::kCurrentServer:
                s.*d.number =
                    m_store.ReadInt(kSection, d.name, static_cast<int32_t>(d.defaultNumber));
                break;
            case ESettingType::kTime:
                s.*d.time = m_store.ReadInt64(kSection, d.name, d.defaultNumber);
                break;
            case ESettingType::kText:
                s.*d.text = m_store.ReadString(kSection, d.name, d.defaultText);
                break;
            case ESettingType::kMarketTime:
                // On a first run nothing is read here; the defaults for the time zone are filled
                // in after the walk.
                if (!s.m_bFirstRun) {
                    const int32_t packed = m_store.ReadInt(kSection, d.name, 0);
                    s.*d.number = MarketTimeHour(packed);
                    s.*d.minute = MarketTimeMinute(packed);
                }
                break;
            // The version was read before the walk, and secrets must wait until their keep flags
            // are loaded, whatever the row order.
            case ESettingType::kLayoutVersion:
            case ESettingType::kCredentials:
            case ESettingType::kPassword:
                break;
        }
    }
    if (m_fnUpdateAutoState)
        m_fnUpdateAutoState();
    if (s.m_strTickerFont.empty())
        s.m_strTickerFont = "MS Sans Serif";
    if (s.m_bFirstRun) {
        const CMarketHours h = DefaultMarketHours(m_zone);
        s.m_nMarketOpenHour = h.m_nOpenHour;
        s.m_nMarketOpenMinute = h.m_nOpenMinute;
        s.m_nMarketCloseHour = h.m_nCloseHour;
        s.m_nMarketCloseMinute = h.m_nCloseMinute;
    }

    // Secrets only once the flags that keep them are known.
    for (const CSettingDef& d : GetSettingsTable())
        if (d.IsSecret())
            s.*d.text = s.*d.keepWhen ? ReadSecret(d.name, d.type) : std::string();

    // Needs the server list to be filled already, and the flag for saving credentials to be
    // loaded.
    ApplyServerSettings();
    // The test uses the version found in the store, so bars from an older layout are not restored.
    if (version >= CSettings::kLayoutVersion && m_fnRestoreBars)
        m_fnRestoreBars();
}

// Restores each record's credentials, enabled flag and position, then picks the current server.
// The placed flag is not cleared here, so a second call passes over records already handled.
void CSettingsLoader::ApplyServerSettings() {
    const bool keepCredentials = m_settings.m_nQuoteServerSavePass != 0;
    // A moved record sends the scan back to the start; the placed flag makes sure each
    // record is handled once however often that happens.
    for (int i = 0; i < m_servers.GetCount();) {
        CServerInfo* server = m_servers.GetServer(i);
        if (server->m_nPlaced) {
            ++i;
            continue;
        }
        if (keepCredentials)
            server->m_strCredentials =
                ReadSecret(ServerCredentialsName(server->m_nId), ESettingType::kCredentials);
        // The low byte is the position and the next byte the enabled flag. Without an entry, index
        // 3 gives 0x103: enabled, and left where it is.
        const int32_t v =
            m_store.ReadInt(kSection, ServerOrderName(server->m_nId), (i & 0xFF) | 0x100);
        server->m_nEnabled = (v >> 8) & 0xFF;
        server->m_nPlaced = 1;
        const int position = v & 0xFF;
        // With A, B, C stored at 2, 0, 1, A swaps with C to give C, B, A, then C swaps with B to
        // give B, C, A. A position beyond the list is ignored, and the record stays put.
        if (position != i && position < m_servers.GetCount()) {
            m_servers.MoveServer(position, server);
            i = 0;
            continue;
        }
        ++i;
    }
    // The table must contain this row, since the result is used without a null test.
    const CSettingDef* current = FindSettingDef("quote_server");
    const int32_t stored =
        m_store.ReadInt(kSection, current->name, static_cast<int32_t>(current->defaultNumber));
    // Must follow the loop, which sets the enabled flags. A stored server that is now disabled
    // gives way to the first enabled one, or to -1.
    const int32_t chosen = m_servers.ChooseServer(stored);
    m_servers.SelectServer(chosen);
    m_settings.m_nQuoteServer = chosen;
}

bool CSettingsLoader::SaveSettings() {
    CSettings& s = m_settings;
    for (const CSettingDef& d : GetSettingsTable()) {
        switch (d.type) {
            case ESettingType::kInt:
                m_store.WriteNumber(kSection, d.name, s.*d.number);
                break;
            case ESettingType::kCurrentServer:
                // With no current server, the number already in the setting is written unchanged.
                if (m_servers.GetCurrentServerId() != -1)
                    s.*d.number = m_servers.GetCurrentServerId();
                m_store.WriteNumber(kSection, d.name, s.*d.number);
                break;
            case ESettingType::kTime:
                m_store.WriteNumber(kSection, d.name, s.*d.time);
                break;
            case ESettingType::kText:
                m_store.WriteText(kSection, d.name, s.*d.text);
                break;
            case ESettingType::kMarketTime:
                m_store.WriteNumber(kSection, d.name, PackMarketTime(s.*d.number, s.*d.minute));
                break;
            case ESettingType::kCredentials:
            case ESettingType::kPassword:
                WriteSecret(d.name, s.*d.text, s.*d.keepWhen != 0);
                break;
            case ESettingType::kLayoutVersion:
                break;  // last, below
        }
    }
    const bool keepCredentials = s.m_nQuoteServerSavePass != 0;
    for (int i = 0; i < m_servers.GetCount(); ++i) {
        const CServerInfo* server = m_servers.GetServer(i);
        // When credentials are not kept, this removes the stored entry of each listed server.
        WriteSecret(ServerCredentialsName(server->m_nId), server->GetStoredCredentials(),
                    keepCredentials);
        // The counterpart of the unpacking in ApplyServerSettings: an enabled record at index 2 is
        // stored as 0x102, a disabled one as 0x002.
        m_store.WriteNumber(kSection, ServerOrderName(server->m_nId),
                            ((server->m_nEnabled ? 1 : 0) << 8) | (i & 0xFF));
    }
    // Writes the current layout version, not the loaded one, so the next load passes the test for
    // restoring bars.
    m_store.WriteNumber(kSection, "profile_version", CSettings::kLayoutVersion);
    if (m_fnSaveBars)
        m_fnSaveBars();
    // Only the flush decides the result, and it comes after the bars callback so that anything put
    // in the store there is included.
    return m_store.Flush();
}

std::string CSettingsLoader::GetSaveFailureText() const {
    return FormatStringId(IDS_SETTINGS_SAVE_FAILED, {m_store.GetLocation()});
}

bool CSettingsLoader::SaveSettingsAndReport(IFrame& frame) {
    if (SaveSettings())
        return true;
    const std::string text = GetSaveFailureText();
    frame.SetStatusText(text);
    if (!m_bFailureShown) {
        // Set before the box opens, so a save that fails while it is showing only updates the
        // status text. Later failures in this loader do the same.
        m_bFailureShown = true;
        frame.MessageBox(text, kMbOk | kMbIconError);
    }
    return false;
}
