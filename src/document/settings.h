// The user's preferences as plain members. The main frame owns one CSettings; the
// model reads it through IFrame. Member names follow the stored value names
// ("precision" is m_nPrecision, "ticker_fontsize" is m_nTickerFontSize); time values
// are 64-bit (m_t...). The one table of stored names, types and defaults is
// settings_table.h; loading and saving are in quotes/settings_loader.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

class CSettings {
public:
    // Updates and network.
    int32_t m_nAutoUpdate = 2;             // 0 off, 1 at all times, 2 during market hours
    int32_t m_nUpdateInterval = 15;        // minutes
    int32_t m_nUpdateUnknown = 0;          // minutes before an unknown symbol is retried
    int32_t m_nUpdateCurrentCategory = 0;  // only the current category is updated
    int32_t m_nUpdateNoWeekends = 1;
    // Market hours in local time; stored packed as (minute << 16) | hour.
    int32_t m_nMarketOpenHour = 0;
    int32_t m_nMarketOpenMinute = 0;
    int32_t m_nMarketCloseHour = 0;
    int32_t m_nMarketCloseMinute = 0;
    int32_t m_nMultiQuote = 1;
    int32_t m_nMaxConnections = 1;
    int32_t m_nInactivityTimeout = 60;  // seconds; 0 never
    // "quote_server": the stored choice. After loading it holds the id that was made
    // current in the server list (CServerList::GetCurrentServerId is the live value;
    // saving writes that one).
    int32_t m_nQuoteServer = 8;
    int32_t m_nNewsServer = 8;
    int32_t m_nLookupServer = 8;
    int32_t m_nLookupSaveServer = 0;
    int32_t m_nQuoteServerSavePass = 0;  // keep the "pss%d" credentials
    int32_t m_nProxyEnabled = 0;
    int32_t m_nProxyPort = 80;
    int32_t m_nProxySavePass = 0;  // keep "pps1"
    int32_t m_nRasEnabled = 0;
    int32_t m_nRasSavePassword = 0;
    int32_t m_nRasClose = 0;
    int32_t m_nRasCloseTimeout = 5;  // minutes

    // Display, alerts and behaviour.
    int32_t m_nFractions = 1;  // 0 fractions (64ths), 1 decimals
    int32_t m_nPrecision = 4;  // decimals of prices
    int32_t m_nShowZero = 1;
    int32_t m_nThousands = 1;
    int32_t m_nVol100s = 0;
    int32_t m_nForceUpper = 1;
    int32_t m_nAutoResort = 1;
    int32_t m_nConfirmSymDelete = 1;
    int32_t m_nConfirmSymRename = 1;
    int32_t m_nSaveOnExit = 0;
    int32_t m_nSaveOnExitEndOfDay = 0;
    int32_t m_nSysTray = 1;  // the user's choice; see m_bTrayUnavailable
    int32_t m_nTopMost = 0;
    int32_t m_nAlertType = 0;       // 0 none, 1 flash, 2 to top, 3 beep, 4 wave file
    int32_t m_nAlertFrequency = 0;  // 0 once, 1 repeat
    int32_t m_nAlertFrequencySec = 60;
    int32_t m_nViewGrid = 0;  // 0 none, 1 dotted, 2 solid
    int32_t m_nViewFullRow = 1;
    int32_t m_nViewColorIcons = 1;
    int32_t m_nViewDataTips = 1;

    // Graph, ticker, history, export and update wizard.
    int32_t m_nGraphHorz = 0;
    int32_t m_nGraphHGrid = 1;
    int32_t m_nGraphVGrid = 0;
    int32_t m_nGraphAvgPoints = 5;
    int32_t m_nGraphCurveType = 0;
    int32_t m_nGraphLimitLines = 0;
    int32_t m_nGraphRange = 0;  // 0 all, N days back, -1 custom
    int64_t m_tGraphRangeLow = 0;
    int64_t m_tGraphRangeHigh = 0;
    int32_t m_nDisplayTicker = 0;
    // Colours are 0x00BBGGRR.
    int32_t m_nTickerBg = 0x000000;
    int32_t m_nTickerAlertBg = 0xFF0000;
    int32_t m_nTickerStatus = 0xFFFFFF;
    int32_t m_nTickerOld = 0xFFFFFF;
    int32_t m_nTickerNew = 0x00FFFF;
    int32_t m_nTickerPlus = 0x00FF00;
    int32_t m_nTickerMinus = 0x0000FF;
    int32_t m_nTickerFontSize = 12;
    int32_t m_nTickerFontWeight = 400;
    int32_t m_nTickerFontItalic = 0;
    int32_t m_nTickerSpeed = 2;
    int32_t m_nTickerSmoothness = 3;
    int32_t m_nTickerFormat = -1;  // -1: the global display settings
    int32_t m_nAutoExport = 0;
    int32_t m_nAutoExportPurgeDaily = 1;
    int64_t m_tLastPurge = 0;
    int32_t m_nExportAppend = 0;
    int32_t m_nExportType = 0;
    int32_t m_nExportSymbols = 1;  // 0 document, 1 current category, 2 selected
    int64_t m_tLastVer = 0;
    int32_t m_nLastVerServer = 0;
    int32_t m_nLastVerInt = 15;     // days
    int32_t m_nProfileVersion = 0;  // as read; 0 marks the first run

    // Texts.
    std::string m_strDocumentPath;
    std::string m_strProxyHost;
    std::string m_strAlertWavFile;
    std::string m_strTickerFont = "MS Sans Serif";
    std::string m_strExportPath;
    std::string m_strAutoExportDirDaily;
    std::string m_strAutoExportDirEndDay;
    std::string m_strRasConnection;
    std::string m_strRasUserName;
    std::string m_strRasPassword;  // the plain password (a secret: never log it)
    std::string m_strCommission;
    // "pps1": Base64 of "user:password" for the proxy (a secret: never log it).
    std::string m_strProxyCredentials;

    // Derived, not stored.
    bool m_bFirstRun = false;
    // Set for this run when no tray is available; the stored "systray" is kept.
    bool m_bTrayUnavailable = false;

    static constexpr int32_t kLayoutVersion = 3;  // written as "profile_version"

    // Stored values are kept as read; these give the values consumers may use where
    // a stored value out of range would be undefined.
    static constexpr int32_t kMaxPrecision = 10;
    int32_t GetPrecision() const { return std::clamp(m_nPrecision, 0, kMaxPrecision); }
    int32_t GetTickerSpeed() const { return std::clamp(m_nTickerSpeed, 1, 100); }
    int32_t GetTickerSmoothness() const { return std::clamp(m_nTickerSmoothness, 1, 100); }
    bool IsSysTrayOn() const { return m_nSysTray != 0 && !m_bTrayUnavailable; }
    // The ticker face: an empty stored text means "MS Sans Serif".
    const std::string& GetTickerFont() const;
};
