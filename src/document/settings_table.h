// The one table of stored settings: value name, stored form, member and default, in
// the order of the settings' documentation. Loading and saving both walk it; what a
// value needs beyond its plain form (first-run market hours, the current server, the
// secrets) is done by the loader around the walk.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "document/settings.h"

enum class ESettingType {
    kInt,            // 32-bit integer
    kTime,           // time value, stored as 64 bits (older 32-bit values read as they are)
    kText,           // text
    kMarketTime,     // hour and minute members, stored packed as (minute << 16) | hour
    kCurrentServer,  // the id of the current quote server
    kLayoutVersion,  // read as it is, always written as CSettings::kLayoutVersion
    kCredentials,    // secret: Base64 "user:password", sealed when stored
    kPassword,       // secret: a plain password, sealed when stored
};

struct CSettingDef {
    const char* name;
    ESettingType type;
    int32_t CSettings::*number;    // kInt, kCurrentServer, kLayoutVersion; kMarketTime: hour
    int32_t CSettings::*minute;    // kMarketTime
    int64_t CSettings::*time;      // kTime
    std::string CSettings::*text;  // kText and the secrets
    // Secrets: stored and read only while this flag is on.
    int32_t CSettings::*keepWhen;
    int64_t defaultNumber;
    const char* defaultText;

    bool IsSecret() const {
        return type == ESettingType::kCredentials || type == ESettingType::kPassword;
    }
};

std::span<const CSettingDef> GetSettingsTable();
// The entry of `name`; null when there is none.
const CSettingDef* FindSettingDef(std::string_view name);
