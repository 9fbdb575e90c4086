/*
 * Checks the Base64 encoder and decoder against one table in both directions, the older signed
 * encoder against the standard one, and CRC-32 against known sums. The decoder fills its first
 * argument and returns the byte count, or returns -1 and leaves the string empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/base64.h"
#include "document/crc32.h"

namespace {

struct Base64Case {
    std::string plain;
    std::string encoded;
};
// Cases are named by their encoded text ("empty" for none), which has no blanks.
void PrintTo(const Base64Case& c, std::ostream* os) {
    *os << (c.encoded.empty() ? "empty" : c.encoded);
}

class Base64RoundTrip : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64RoundTrip, EncodesAndDecodesStandardForm) {
    const auto& c = GetParam();
    EXPECT_EQ(Base64Encode(c.plain), c.encoded);
    std::string out;
    EXPECT_EQ(Base64Decode(out, c.encoded), static_cast<int>(c.plain.size()));
    EXPECT_EQ(out, c.plain);
}

// The case starting with a zero byte passes its length, 3, because a plain literal would end at
// that byte and give an empty string.
INSTANTIATE_TEST_SUITE_P(Table, Base64RoundTrip,
                         ::testing::Values(Base64Case{"abc", "YWJj"}, Base64Case{"ab", "YWI="},
                                           Base64Case{"a", "YQ=="}, Base64Case{"", ""},
                                           Base64Case{"user:pass", "dXNlcjpwYXNz"},
                                           Base64Case{std::string("\0\xff\x80", 3), "AP+A"},
                                           Base64Case{"caf\xe9", "Y2Fm6Q=="}));

TEST(Base64, DecoderRejectsMalformedText) {
    for (const char* bad : {"YW*j", "YWJ", "Y===", "YQ=a", "=QQQ", "YQ==YQ==", "YWJj\n", "A"}) {
        // Starts filled so that the test notices a decoder that fails but leaves the text of an
        // earlier call in place.
        std::string out = "previous";
        EXPECT_EQ(Base64Decode(out, bad), -1) << bad;
        EXPECT_TRUE(out.empty()) << bad;
    }
}

TEST(Base64, SignedLegacyFormDiffersOnlyForHighBytesAfterTheFirst) {
    EXPECT_EQ(Base64EncodeSignedLegacy("user:pass"), Base64Encode("user:pass"));
    // 0xE9 in the second place of a group lowers the first byte by one.
    const std::string text = "a\xe9z";
    // Taken as signed, 0xE9 is -23, and 0x610000 - 0x1700 = 0x60E900. So 'a' (0x61) decodes as '`'
    // (0x60), while the bytes 0xE9 and 'z' come back unchanged.
    const std::string legacy = Base64EncodeSignedLegacy(text);
    EXPECT_NE(legacy, Base64Encode(text));
    std::string out;
    ASSERT_EQ(Base64Decode(out, legacy), 3);
    EXPECT_EQ(out, std::string("`\xe9z"));
    // Encoding the same credentials again gives the same stored value.
    EXPECT_EQ(Base64EncodeSignedLegacy(text), legacy);
}

TEST(Crc32, MatchesTheStandardCheckValue) {
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32("", 0), 0u);
    EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
}

}  // namespace
