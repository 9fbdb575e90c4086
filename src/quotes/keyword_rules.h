// The keyword rule that reads every value taken from a web page: find the line that
// holds a keyword, move by a line offset, skip, then read a number, a word or a time.
// Used by page parsing, answer handling (refresh address, challenge realm) and the
// symbol lookup.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "quotes/page_lines.h"

// Reads a number by the keyword rule. With a skip character and a skip count n > 0,
// n times: move to a number, then past the next skip character; with count 0, past
// the skip character once; a count without a character skips nothing.
bool GetValueByKeyword(const CPageLines& lines, int startLine, std::string_view keyword, int offset,
                       double& value, bool negativeAllowed = true, int skipCount = 0,
                       char skipChar = 0, bool commas = true);
// The integer form; the value saturates instead of overflowing.
bool GetValueByKeyword(const CPageLines& lines, int startLine, std::string_view keyword, int offset,
                       int32_t& value, bool negativeAllowed = true, int skipCount = 0,
                       char skipChar = 0, bool commas = true);
// Reads a word (CLedgerwickDoc::ExtractToken) behind the keyword, or from the start of
// the line with `fromLineStart`; after a line move the scan starts at the line start.
bool GetStringByKeyword(const CPageLines& lines, int startLine, std::string_view keyword,
                        int offset, std::string& out, bool fromLineStart = false,
                        std::string_view extra = {}, bool replace = false);
// Reads a time (or a date, with `dateAllowed`) into `tm`, which holds the current
// local date and time on entry.
bool GetTimeByKeyword(const CPageLines& lines, int startLine, std::string_view keyword, int offset,
                      std::tm& tm, bool dateAllowed);
