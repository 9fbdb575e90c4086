/*
 * Checks the file name sanitiser against a table of inputs with their exact results and then
 * against all 256 single bytes, so that no result holds a slash or a NUL or is a lone dot.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/file_names.h"

namespace {

TEST(FileNames, SanitizerKeepsNamesInTheirDirectory) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"IBM.txt", "IBM.txt"},
        {"^DJI.txt", "^DJI.txt"},
        {"BRK.A", "BRK.A"},
        {"Caf\xe9.txt", "Caf\xe9.txt"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"/etc/passwd", "_etc_passwd"},
        {"..\\..\\boot.ini", ".._.._boot.ini"},
        {"C:AUTOEXEC", "C_AUTOEXEC"},
        {"*.txt", "_.txt"},
        {std::string("A\0B", 3), "A_B"},
        {"line\r\nbreak\t\x7f", "line__break__"},
        {"", "_"},
        {".", "_"},
        {"..", "__"},
        {"...", "..."},
    };
    for (const auto& c : cases) {
        const std::string out = SanitizeFileName(c.in);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_TRUE(IsSafeFileName(out)) << c.in;
        EXPECT_EQ(SanitizeFileName(out), out) << c.in;  // a second pass changes nothing
        // The two functions must agree both ways: a name is safe exactly when sanitising leaves it
        // as it is. "..." is safe and unchanged, ".." is neither.
        EXPECT_EQ(IsSafeFileName(c.in), c.in == c.out) << c.in;
    }
}

TEST(FileNames, EveryByteIsHandled) {
    for (int b = 0; b < 256; ++b) {
        const std::string in(1, static_cast<char>(b));
        const std::string out = SanitizeFileName(in);
        ASSERT_EQ(out.size(), 1u) << b;
        EXPECT_NE(out[0], '/') << b;
        EXPECT_NE(out[0], '\0') << b;
        EXPECT_NE(out, ".") << b;
    }
}

}  // namespace
