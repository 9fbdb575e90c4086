// The local time zone as the main frame records it when it is created: the effective
// bias in minutes (UTC = local time + bias) and whether daylight time is in force.
#pragma once

#include <cstdint>

struct CTimeZoneInfo {
    enum : int32_t { kUnknown = 0, kStandard = 1, kDaylight = 2 };
    int32_t m_nBias = 0;
    int32_t m_nState = kUnknown;
};

// The zone in force at `now`, from the C library (TZ).
CTimeZoneInfo ReadTimeZone(int64_t now);

// The first-run market hours: 9:45 to 16:30 New York time in local time.
struct CMarketHours {
    int32_t m_nOpenHour, m_nOpenMinute, m_nCloseHour, m_nCloseMinute;
};
CMarketHours DefaultMarketHours(const CTimeZoneInfo& zone);

// (minute << 16) | hour, and back (hour in the low 16 bits).
inline int32_t PackMarketTime(int32_t hour, int32_t minute) {
    return static_cast<int32_t>((static_cast<uint32_t>(minute) << 16) |
                                (static_cast<uint32_t>(hour) & 0xFFFF));
}
inline int32_t MarketTimeHour(int32_t packed) {
    return packed & 0xFFFF;
}
inline int32_t MarketTimeMinute(int32_t packed) {
    return static_cast<int32_t>((static_cast<uint32_t>(packed) >> 16) & 0xFFFF);
}
