// The string table: ids give their exact texts, unknown ids give "", and the
// formatter fills conversions in order without trusting the text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/string_table.h"

TEST(StringTable, IdsGiveTheirExactTexts) {
    const struct {
        int id;
        const char* text;
    } cases[] = {
        {IDS_SYMBOLS_ADDED, "Added %d unique symbols; %d duplicates not added"},
        {IDS_WAITING_FOR_NETWORK, "Waiting for network to start..."},
        {IDS_CREATE_SYMBOL,
         "Symbol %s does not exist in the current document.  Would you like to create it?"},
        {IDS_SYMBOL_LOCKED, "Can not perform operation; symbol %s is locked"},
        {IDS_HISTORY_WRITE_FAILED, "Can not write history file '%s'"},
        {IDS_PURGE_FAILED, "Purge of intraday data has failed due to filesystem error"},
        {IDS_INVALID_PASSWORD, "Invalid user name or password;  Please try again."},
        {800, "Opening communications port"},
        {IDS_CONNECTED, "Connected"},
        {827, "Logging on to the network"},
        {IDS_CONNECTING, "Connecting to %s..."},
        {IDS_RECEIVED, "Received %s..."},
        {IDS_CONNECT_FAILED, "Unable to connect to %s."},
        {IDS_RECEIVE_FAILED, "Receive data failed"},
        {IDS_IDLE, "Idle"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(LoadStringId(c.id), c.text) << c.id;
}

TEST(StringTable, UnknownIdsGiveEmptyText) {
    for (int id : {0, -1, 1, 134, 136, 823 + 100, 1004, 57344, 57346, 99999})
        EXPECT_STREQ(LoadStringId(id), "") << id;
    EXPECT_EQ(FormatStringId(1004, {"x"}), "");
}

TEST(StringTable, FormatFillsConversionsInOrder) {
    EXPECT_EQ(FormatStringId(IDS_SYMBOLS_ADDED, {3, 2}),
              "Added 3 unique symbols; 2 duplicates not added");
    EXPECT_EQ(FormatStringId(IDS_SYMBOL_LOCKED, {"IBM"}),
              "Can not perform operation; symbol IBM is locked");
    EXPECT_EQ(FormatStringText("%02d:%02d %.1lfK %0.2lf 100%%", {int64_t{7}, 5, 12.25, -1.005}),
              "07:05 12.2K -1.00 100%");
}

TEST(StringTable, FormatLeavesUnmatchedConversionsAsText) {
    // Too few arguments, an argument of another kind, and a conversion the
    // formatter does not know are all shown as written.
    EXPECT_EQ(FormatStringId(IDS_SYMBOLS_ADDED, {3}),
              "Added 3 unique symbols; %d duplicates not added");
    EXPECT_EQ(FormatStringId(IDS_CONNECTING, {42}), "Connecting to %s...");
    EXPECT_EQ(FormatStringText("%n %x %s", {"a"}), "%n %x a");
    // A "%s" inside an argument is not read again.
    EXPECT_EQ(FormatStringId(IDS_CONNECTING, {"%s%d"}), "Connecting to %s%d...");
}
