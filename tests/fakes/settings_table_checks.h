// Checks over the whole settings table shared by the settings tests: fill every
// member with a value unlike its default, and compare two settings member by member.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "document/settings.h"
#include "document/settings_table.h"

// The value each kind of member takes from its position `n` (from 1) in the table.
struct CDistinctValues {
    std::function<int(int n)> number;
    std::function<int64_t(int n)> time;
    std::function<std::string(int n, ESettingType type)> text;  // text, credentials, password
};

// Gives every table member a value from `values`, so that a value read into or written
// from the wrong member shows. Market times take n % 24 and n % 60; the current server
// and the layout version keep theirs.
inline void FillTableValues(CSettings& s, const CDistinctValues& values) {
    int n = 0;
    for (const CSettingDef& d : GetSettingsTable()) {
        ++n;
        switch (d.type) {
            case ESettingType::kInt:
                s.*d.number = values.number(n);
                break;
            case ESettingType::kTime:
                s.*d.time = values.time(n);
                break;
            case ESettingType::kText:
            case ESettingType::kCredentials:
            case ESettingType::kPassword:
                s.*d.text = values.text(n, d.type);
                break;
            case ESettingType::kMarketTime:
                s.*d.number = n % 24;
                s.*d.minute = n % 60;
                break;
            case ESettingType::kCurrentServer:
            case ESettingType::kLayoutVersion:
                break;
        }
    }
}

// Every table member of `a` equals that of `b`.
inline void ExpectSameTableValues(const CSettings& a, const CSettings& b) {
    for (const CSettingDef& d : GetSettingsTable()) {
        switch (d.type) {
            case ESettingType::kInt:
            case ESettingType::kCurrentServer:
            case ESettingType::kLayoutVersion:
                EXPECT_EQ(a.*d.number, b.*d.number) << d.name;
                break;
            case ESettingType::kTime:
                EXPECT_EQ(a.*d.time, b.*d.time) << d.name;
                break;
            case ESettingType::kText:
            case ESettingType::kCredentials:
            case ESettingType::kPassword:
                EXPECT_EQ(a.*d.text, b.*d.text) << d.name;
                break;
            case ESettingType::kMarketTime:
                EXPECT_EQ(a.*d.number, b.*d.number) << d.name;
                EXPECT_EQ(a.*d.minute, b.*d.minute) << d.name;
                break;
        }
    }
}
