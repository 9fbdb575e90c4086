// The local time zone and the market hours that follow from it.
#include "document/time_zone.h"

#include <ctime>

CTimeZoneInfo ReadTimeZone(int64_t now) {
    CTimeZoneInfo zone;
    const time_t t = static_cast<time_t>(now);
    struct tm local {};
    if (!localtime_r(&t, &local))
        return zone;
    zone.m_nBias = static_cast<int32_t>(-local.tm_gmtoff / 60);
    zone.m_nState = local.tm_isdst > 0 ? CTimeZoneInfo::kDaylight : CTimeZoneInfo::kStandard;
    return zone;
}

CMarketHours DefaultMarketHours(const CTimeZoneInfo& zone) {
    // New York is 240 minutes behind UTC in daylight time, 300 in standard time; an
    // unknown zone counts as standard time. The division truncates toward zero.
    const int32_t nyBias = zone.m_nState == CTimeZoneInfo::kDaylight ? 240 : 300;
    const int32_t d = (zone.m_nBias - nyBias) / 60;
    auto reduce = [](int32_t hour) {
        while (hour < 0)
            hour += 24;
        while (hour > 23)
            hour -= 24;
        return hour;
    };
    return {reduce(9 - d), 45, reduce(16 - d), 30};
}
