// The stored settings, their forms and defaults.
#include "document/settings_table.h"

#include <array>

namespace {

using S = CSettings;
using T = ESettingType;

// Ties each stored setting name to a CSettings member through pointers to members, so that one
// walk over the table can serve settings of different types. Small constexpr builders fill the
// positional CSettingDef entries and leave null the pointers that a form does not use; code
// walking the table therefore has to look at the type before following a pointer. GetSettingsTable
// hands out the whole table in order, and FindSettingDef looks up one entry by name.
constexpr CSettingDef Int(const char* name, int32_t S::*m, int64_t def) {
    return {name, T::kInt, m, nullptr, nullptr, nullptr, nullptr, def, ""};
}
// Takes no default: the entry carries 0, which matches the initial value of the time members in
// CSettings.
constexpr CSettingDef Time(const char* name, int64_t S::*m) {
    return {name, T::kTime, nullptr, nullptr, m, nullptr, nullptr, 0, ""};
}
// The member goes in the text slot, sixth in the struct. The initializers are positional, so
// reordering the fields of CSettingDef means changing each builder here.
constexpr CSettingDef Text(const char* name, std::string S::*m) {
    return {name, T::kText, nullptr, nullptr, nullptr, m, nullptr, 0, ""};
}
// One stored value feeds two members: the hour goes in the number slot and the minute in its own.
// Packed, 9:30 is (30 << 16) | 9 = 1966089.
constexpr CSettingDef Market(const char* name, int32_t S::*hour, int32_t S::*minute) {
    return {name, T::kMarketTime, hour, minute, nullptr, nullptr, nullptr, 0, ""};
}
// The type is a parameter because there are two secret forms, and IsSecret tells them from plain
// text by it. The flag member passed as the last argument decides whether the value is stored and
// read at all, so a new secret needs such a flag in CSettings too.
constexpr CSettingDef Secret(const char* name, T type, std::string S::*m, int32_t S::*when) {
    return {name, type, nullptr, nullptr, nullptr, m, when, 0, ""};
}

// The element type and the count are deduced from the entries, so a new line needs no size change
// but must be a CSettingDef. Numeric defaults repeat the member initializers in CSettings; change
// both together, or a fresh CSettings and the table will disagree. The entries for the quote
// server and the profile version are written out because Int would mark them as plain integers.
const std::array kTable = {
    // Updates and network.
    Int("autoupdate", &S::m_nAutoUpdate, 2),
    Int("update_interval", &S::m_nUpdateInterval, 15),
    Int("update_unknown", &S::m_nUpdateUnknown, 0),
    Int("update_currentcategory", &S::m_nUpdateCurrentCategory, 0),
    Int("update_noweekends", &S::m_nUpdateNoWeekends, 1),
    Market("marketopen", &S::m_nMarketOpenHour, &S::m_nMarketOpenMinute),
    Market("marketclose", &S::m_nMarketCloseHour, &S::m_nMarketCloseMinute),
    Int("multiquote", &S::m_nMultiQuote, 1),
    Int("max_connections", &S::m_nMaxConnections, 1),
    Int("inactivity_timeout", &S::m_nInactivityTimeout, 60),
    CSettingDef{"quote_server", T::kCurrentServer, &S::m_nQuoteServer, nullptr, nullptr, nullptr,
                nullptr, 8, ""},
    Int("news_server", &S::m_nNewsServer, 8),
    Int("lookup_server", &S::m_nLookupServer, 8),
    Int("lookup_saveserver", &S::m_nLookupSaveServer, 0),
    Int("quote_server_savepass", &S::m_nQuoteServerSavePass, 0),
    Int("proxy_enabled", &S::m_nProxyEnabled, 0),
    Int("proxy_port", &S::m_nProxyPort, 80),
    Int("proxy_savepass", &S::m_nProxySavePass, 0),
    Int("ras_enabled", &S::m_nRasEnabled, 0),
    Int("ras_savepassword", &S::m_nRasSavePassword, 0),
    Int("ras_close", &S::m_nRasClose, 0),
    Int("ras_close_timeout", &S::m_nRasCloseTimeout, 5),
    // Display, alerts and behaviour.
    Int("fractions", &S::m_nFractions, 1),
    Int("precision", &S::m_nPrecision, 4),
    Int("showzero", &S::m_nShowZero, 1),
    Int("thousands", &S::m_nThousands, 1),
    Int("vol100s", &S::m_nVol100s, 0),
    Int("forceupper", &S::m_nForceUpper, 1),
    Int("autoresort", &S::m_nAutoResort, 1),
    Int("confirm_sym_delete", &S::m_nConfirmSymDelete, 1),
    Int("confirm_sym_rename", &S::m_nConfirmSymRename, 1),
    Int("save_onexit", &S::m_nSaveOnExit, 0),
    Int("save_onexit_endofday", &S::m_nSaveOnExitEndOfDay, 0),
    Int("systray", &S::m_nSysTray, 1),
    Int("topmost", &S::m_nTopMost, 0),
    Int("alert_type", &S::m_nAlertType, 0),
    Int("alert_frequency", &S::m_nAlertFrequency, 0),
    Int("alert_frequency_sec", &S::m_nAlertFrequencySec, 60),
    Int("view_grid", &S::m_nViewGrid, 0),
    Int("view_fullrow", &S::m_nViewFullRow, 1),
    Int("view_coloricons", &S::m_nViewColorIcons, 1),
    Int("view_datatips", &S::m_nViewDataTips, 1),
    // Graph, ticker, history, export and update wizard.
    Int("graph_horz", &S::m_nGraphHorz, 0),
    Int("graph_hgrid", &S::m_nGraphHGrid, 1),
    Int("graph_vgrid", &S::m_nGraphVGrid, 0),
    Int("graph_avgpoints", &S::m_nGraphAvgPoints, 5),
    Int("graph_curvetype", &S::m_nGraphCurveType, 0),
    Int("graph_limitlines", &S::m_nGraphLimitLines, 0),
    Int("graph_range", &S::m_nGraphRange, 0),
    Time("graph_rangelow", &S::m_tGraphRangeLow),
    Time("graph_rangehigh", &S::m_tGraphRangeHigh),
    Int("displayticker", &S::m_nDisplayTicker, 0),
    Int("ticker_bg", &S::m_nTickerBg, 0x000000),
    Int("ticker_alertbg", &S::m_nTickerAlertBg, 0xFF0000),
    Int("ticker_status", &S::m_nTickerStatus, 0xFFFFFF),
    Int("ticker_old", &S::m_nTickerOld, 0xFFFFFF),
    Int("ticker_new", &S::m_nTickerNew, 0x00FFFF),
    Int("ticker_plus", &S::m_nTickerPlus, 0x00FF00),
    Int("ticker_minus", &S::m_nTickerMinus, 0x0000FF),
    Int("ticker_fontsize", &S::m_nTickerFontSize, 12),
    Int("ticker_fontweight", &S::m_nTickerFontWeight, 400),
    Int("ticker_fontitalic", &S::m_nTickerFontItalic, 0),
    Int("ticker_speed", &S::m_nTickerSpeed, 2),
    Int("ticker_smoothness", &S::m_nTickerSmoothness, 3),
    Int("ticker_format", &S::m_nTickerFormat, -1),
    Int("autoexport", &S::m_nAutoExport, 0),
    Int("autoexport_purge_daily", &S::m_nAutoExportPurgeDaily, 1),
    Time("lastpurge", &S::m_tLastPurge),
    Int("export_append", &S::m_nExportAppend, 0),
    Int("export_type", &S::m_nExportType, 0),
    Int("export_symbols", &S::m_nExportSymbols, 1),
    Time("lastver", &S::m_tLastVer),
    Int("lastverserver", &S::m_nLastVerServer, 0),
    Int("lastverint", &S::m_nLastVerInt, 15),
    CSettingDef{"profile_version", T::kLayoutVersion, &S::m_nProfileVersion, nullptr, nullptr,
                nullptr, nullptr, 0, ""},
    // Texts.
    Text("document_path", &S::m_strDocumentPath),
    Text("proxy_host", &S::m_strProxyHost),
    Text("alert_wavfile", &S::m_strAlertWavFile),
    Text("ticker_font", &S::m_strTickerFont),
    Text("export_path", &S::m_strExportPath),
    Text("autoexport_dir_daily", &S::m_strAutoExportDirDaily),
    Text("autoexport_dir_endday", &S::m_strAutoExportDirEndDay),
    Text("ras_connection", &S::m_strRasConnection),
    Text("ras_username", &S::m_strRasUserName),
    Secret("ras_password", T::kPassword, &S::m_strRasPassword, &S::m_nRasSavePassword),
    Text("commission", &S::m_strCommission),
    Secret("pps1", T::kCredentials, &S::m_strProxyCredentials, &S::m_nProxySavePass),
};

}  // namespace

// The span views an array with static storage, so it stays valid while the program runs and
// callers need not copy it.
std::span<const CSettingDef> GetSettingsTable() {
    return kTable;
}

// A linear scan that compares the characters, case included, so "Precision" does not find
// "precision". The result points into the table and must not be freed.
const CSettingDef* FindSettingDef(std::string_view name) {
    for (const CSettingDef& d : kTable)
        if (name == d.name)
            return &d;
    return nullptr;
}
