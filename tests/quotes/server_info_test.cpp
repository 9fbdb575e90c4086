// Quote-server records: key table, keyed setting with its escapes, reset and copy.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "quotes/server_info.h"

namespace {

// The set drops repeated keys while table.size() keeps them, so 202 entries against 201 names
// leaves room for one repeat. "bO" is counted twice and accounts for it, which proves that no
// other key is duplicated.
TEST(ServerInfoKeys, TableHolds201DistinctKeysWithBidOffsetTwice) {
    const auto table = CServerInfo::GetKeyTable();
    std::set<std::string> keys;
    int bidOffsets = 0;
    for (const auto& k : table) {
        keys.insert(k.key);
        if (std::string(k.key) == "bO") {
            ++bidOffsets;
            EXPECT_EQ(k.integer, &CServerInfoFields::m_nBO);
        }
    }
    EXPECT_EQ(table.size(), 202u);
    EXPECT_EQ(keys.size(), 201u);
    EXPECT_EQ(bidOffsets, 2);
    // Every entry names exactly one member of its kind.
    for (const auto& k : table) {
        // Each comparison yields 0 or 1, so the sum counts the member pointers that are set. An
        // entry with none would have nowhere to store its value, and one with two would be
        // ambiguous.
        const int named = (k.text != nullptr) + (k.integer != nullptr) + (k.ch != nullptr);
        EXPECT_EQ(named, 1) << k.key;
    }
}

TEST(ServerInfoKeys, FindKeyIsExactAndCaseSensitive) {
    // The result is a table index, and "id" sits at index 0. A hit must therefore be tested
    // against -1, not for being non-zero.
    EXPECT_EQ(CServerInfo::FindKey("id"), 0);
    EXPECT_GE(CServerInfo::FindKey("Mms"), 0);
    EXPECT_EQ(CServerInfo::FindKey("MMS"), -1);
    EXPECT_EQ(CServerInfo::FindKey("pK "), -1);
    EXPECT_EQ(CServerInfo::FindKey(""), -1);
}

struct CCharCase {
    const char* value;
    int result;
    char stored;  // what `MsS` holds afterwards (starts as '?')
};

TEST(ServerInfoSetField, CharValuesAndEscapes) {
    // The values hold a single backslash, doubled here for C++. Digits are read as a character
    // code with or without it: "65" and "\65" are decimal, "\0101" is octal (64 + 1 = 65) and
    // "\0x41" is hexadecimal (4 * 16 + 1 = 65), each giving 'A'. A code above 255 keeps its low
    // byte, so 321 becomes 65. A minus sign does not start a number, so "-5" stores '-'.
    const CCharCase cases[] = {
        {"\\t", 1, '\t'},   {"\\b", 1, '\b'},
        {"\\n", 1, '\n'},   {"\\r", 1, '\r'},
        {"65", 1, 'A'},     {"\\65", 1, 'A'},
        {"\\0101", 1, 'A'}, {"\\0x41", 1, 'A'},
        {"\\x41", 1, '?'},  // unknown escape: accepted, nothing stored
        {"\\", 1, '\\'},    {"-5", 1, '-'},
        {"", 0, '?'},       {",", 1, ','},
        {"xyz", 1, 'x'},    {"321", 1, static_cast<char>(321 & 0xFF)},
        {"\\0", 1, '\0'},   {"\\09", 1, '\0'},  // 9 is no octal digit
    };
    for (const auto& c : cases) {
        CServerInfo s;
        // The marker shows whether anything was stored. The result alone can't: "\x41" returns 1
        // and an empty value returns 0, yet both leave '?' in place.
        s.m_cMsS = '?';
        EXPECT_EQ(s.SetField("MsS", c.value), c.result) << c.value;
        EXPECT_EQ(s.m_cMsS, c.stored) << c.value;
    }
}

TEST(ServerInfoSetField, TextAndIntegerValues) {
    CServerInfo s;
    EXPECT_EQ(s.SetField("url", " a=b "), 1);
    EXPECT_EQ(s.m_strUrl, " a=b ");  // stored untrimmed
    EXPECT_EQ(s.SetField("pK", ""), 1);
    EXPECT_EQ(s.m_strPK, "");
    // Parsing skips leading blanks, takes an optional sign and stops at the first character that
    // is not a digit. "  42xyz" gives 42, while "- 3" gives 0 because a blank follows the sign.
    // Text without a number still returns 1 and stores 0.
    struct {
        const char* value;
        int32_t stored;
    } ints[] = {{"-1", -1},
                {"  42xyz", 42},
                {"+7", 7},
                {"abc", 0},
                {"", 0},
                {"- 3", 0},
                // Values beyond 32 bits are held at the nearest end, never wrapped.
                {"2147483647", INT32_MAX},
                {"2147483648", INT32_MAX},
                {"4294967297", INT32_MAX},
                {"99999999999999999999999", INT32_MAX},
                {"-2147483648", INT32_MIN},
                {"-2147483649", INT32_MIN},
                {"-4294967295", INT32_MIN}};
    for (const auto& c : ints) {
        // Starting from 99 makes a stored 0 distinguishable from a field that was left alone.
        s.m_nMu = 99;
        EXPECT_EQ(s.SetField("mu", c.value), 1) << c.value;
        EXPECT_EQ(s.m_nMu, c.stored) << c.value;
    }
    EXPECT_EQ(s.SetField("id", "-1"), 1);
    EXPECT_EQ(s.m_nId, -1);
    EXPECT_EQ(s.SetField("bO", "3"), 1);
    EXPECT_EQ(s.m_nBO, 3);
    // The key "bO" occurs twice in the table, and both entries lead to m_nBO, so setting it must
    // leave the similarly named m_nBsO untouched.
    EXPECT_EQ(s.m_nBsO, 0);
    EXPECT_EQ(s.SetField("MMS", "5"), 0);
    EXPECT_EQ(s.m_nMms, 1);
}

TEST(ServerInfoReset, SetDefaultsGivesResetValuesButKeepsBusyAndCredentials) {
    CServerInfo s;
    s.m_nBusy = 1;
    s.m_strCredentials = "dTpw";
    s.m_strName = "X";
    s.m_nId = 4;
    s.m_nEnabled = 0;
    s.m_nPlaced = 1;
    s.m_strPK = "other";
    s.m_nLt = 2;
    s.m_cMsS = ',';
    s.m_nCredentialsRetry = 0;
    s.SetDefaults();
    // A reset leaves these two as they were, so code that needs a record without credentials must
    // clear them itself.
    EXPECT_EQ(s.m_nBusy, 1);
    EXPECT_EQ(s.m_strCredentials, "dTpw");
    EXPECT_EQ(s.m_strName, "");
    EXPECT_EQ(s.m_nId, -1);
    EXPECT_EQ(s.m_nEnabled, 1);
    EXPECT_EQ(s.m_nPlaced, 0);
    EXPECT_EQ(s.m_nCredentialsRetry, 1);
    EXPECT_EQ(s.m_cMsS, ' ');
    EXPECT_EQ(s.m_nLt, -1);
    EXPECT_EQ(s.m_nMreqT, -1);
    EXPECT_EQ(s.m_nMrspT, -1);
    // The first entry fixes the element type as a pair of string pointer and const char*; the
    // plain braces after it convert to that type.
    for (auto [text, expected] : {std::pair{&s.m_strPK, "Price"},
                                  {&s.m_strNK, "NAV"},
                                  {&s.m_strMK, "Yield"},
                                  {&s.m_strCK, "Change"},
                                  {&s.m_strBK, "Bid"},
                                  {&s.m_strAK, "Ask"},
                                  {&s.m_strVK, "Volume"},
                                  {&s.m_strThK, "High"},
                                  {&s.m_strTlK, "Low"},
                                  {&s.m_strYhK, "Week High"},
                                  {&s.m_strYlK, "Week Low"},
                                  {&s.m_strPeK, "P/E Ratio"},
                                  {&s.m_strExK, "Exchange"}})
        EXPECT_EQ(*text, expected);
    for (int32_t v : {s.m_nCC, s.m_nUrlfS, s.m_nMms, s.m_nBsM, s.m_nAsM, s.m_nVM})
        EXPECT_EQ(v, 1);
}

TEST(ServerInfoCopy, AssignmentKeepsBusyPlacedAndFailureTime) {
    CServerInfo a;
    a.m_strName = "A";
    a.m_nBusy = 1;
    a.m_nPlaced = 1;
    a.m_tLastConnectFailure = 100;
    a.m_strCredentials = "c2VjcmV0";
    a.m_cLiT = '"';
    CServerInfo b;
    b.m_nBusy = 0;
    b.m_nPlaced = 0;
    b.m_tLastConnectFailure = 7;
    // Assignment copies the configuration, credentials included, but the target keeps its own busy
    // flag, placement and failure time. The two records start with different values there, so a
    // plain member-wise copy would show.
    b = a;
    EXPECT_EQ(b.m_strName, "A");
    EXPECT_EQ(b.m_strCredentials, "c2VjcmV0");
    EXPECT_EQ(b.m_cLiT, '"');
    EXPECT_EQ(b.m_nBusy, 0);
    EXPECT_EQ(b.m_nPlaced, 0);
    EXPECT_EQ(b.m_tLastConnectFailure, 7);
    const CServerInfo c(a);  // a new record starts idle
    EXPECT_EQ(c.m_strName, "A");
    EXPECT_EQ(c.m_nBusy, 0);
    EXPECT_EQ(c.m_nPlaced, 0);
    EXPECT_EQ(c.m_tLastConnectFailure, 0);
}

TEST(ServerInfoTypeChar, TypeLettersFallBackToTheFirst) {
    CServerInfo s;
    EXPECT_EQ(s.GetTypeChar(kTypeStock), 0);
    // Letters are looked up by position: 'M' at index 1 answers for mutual funds. A '.' marks a
    // type without its own letter, which then gets the first letter, 'S'.
    s.m_strQL = "SM.OI...";
    EXPECT_EQ(s.GetTypeChar(kTypeStock), 'S');
    EXPECT_EQ(s.GetTypeChar(kTypeMutualFund), 'M');
    EXPECT_EQ(s.GetTypeChar(kTypeMoneyMarket), 'S');
    EXPECT_EQ(s.GetTypeChar(kTypeOption), 'O');
    EXPECT_EQ(s.GetTypeChar(kTypeIndex), 'I');
    EXPECT_EQ(s.GetTypeChar(kTypeBond), 'S');
    EXPECT_EQ(s.GetTypeChar(kTypeCash), 'S');  // past the end
    EXPECT_EQ(s.GetTypeChar(kTypeUnknown), 'S');
}

TEST(ServerInfoBatch, BatchSizeIsClamped) {
    CServerInfo s;
    // Values below 1 are raised to 1, and 5000 is cut to kMaxBatch.
    for (auto [stored, used] :
         {std::pair{0, 1}, {-3, 1}, {10, 10}, {5000, CServerInfo::kMaxBatch}}) {
        s.m_nMms = stored;
        EXPECT_EQ(s.GetBatchSize(), used);
    }
}

}  // namespace
