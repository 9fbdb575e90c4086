/*
 * Checks conversion between QString and Windows-1252 bytes, in both directions.
 */
#include <gtest/gtest.h>

#include "platform/qt/cp1252.h"

namespace {

TEST(Cp1252, ConvertsEveryByteBothWays) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // Windows-1252 leaves five byte values without a character, yet these must survive the round
    // trip too.
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
    EXPECT_EQ(FromCp1252("\x80\x93\xE9"), QString::fromUtf8("\u20ac\u201c\u00e9"));
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(ToCp1252(QString::fromUtf8("a\u4e2dz")), "a?z");
}

}  // namespace
