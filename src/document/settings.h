// The user's preferences as plain members. The main frame owns one CSettings; the
// model reads it through IFrame. Member names follow the stored value names
// ("precision" is m_nPrecision). The stored table, defaults and loading live with the
// settings store.
#pragma once

#include <cstdint>
#include <string>

class CSettings {
public:
    // Display (read at every field text).
    int32_t m_nFractions = 1;  // 0 fractions (64ths), 1 decimals
    int32_t m_nPrecision = 4;  // decimals of prices
    int32_t m_nShowZero = 1;
    int32_t m_nThousands = 1;
    int32_t m_nVol100s = 0;
    int32_t m_nForceUpper = 1;

    // Document behaviour.
    int32_t m_nSaveOnExit = 0;
    int32_t m_nSaveOnExitEndOfDay = 0;

    // History logging.
    int32_t m_nAutoExport = 0;
    int32_t m_nAutoExportPurgeDaily = 1;
    std::string m_strAutoExportDirDaily;
    std::string m_strAutoExportDirEndDay;
    int64_t m_tLastPurge = 0;

    // Derived, not stored.
    std::string m_strPriceFormat = "%0.4lf";  // rebuilt from m_nPrecision
    // Run-time flag set by the export line writer while it writes one line.
    bool m_bExportLine = false;
};
