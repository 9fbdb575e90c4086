// Helpers the document tests share: local times in the test's time zone, a scratch
// directory removed at the end, and whole-file reads.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/parse_helpers.h"

// Local time of a date (and time of day) in the test's time zone.
inline int64_t Local(int year, int month, int day, int hour = 0, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    int64_t t = 0;
    EXPECT_TRUE(MakeLocalTime(tm, t));
    return t;
}

// The whole file as bytes; "" when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A fresh directory under /tmp named from `prefix`; empty when it cannot be made.
inline std::string MakeScratchDir(const std::string& prefix) {
    std::string tmpl = "/tmp/" + prefix + "_XXXXXX";
    return mkdtemp(tmpl.data()) != nullptr ? tmpl : std::string();
}
