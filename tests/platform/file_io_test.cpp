// The atomic writer and the one-line writer of the platform layer, on real files in a
// scratch directory.
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Runs the platform layer's atomic writer and one-line writer on real files, with a new directory
// for each test. SetUp makes the directory and keeps its path in m_dir, At turns a short name into
// a path under it, and TearDown deletes the tree. Put and Read prepare and inspect contents in
// binary, so line ends are compared byte for byte. The table tests share one directory between
// their rows, so each row first puts back its own starting state.
class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qvn_file_io_XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so the template has to be a
        // writable array and is copied to m_dir only afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string At(const std::string& name) const { return m_dir + "/" + name; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // The empty braces are the end-of-stream iterator. A file that cannot be opened reads as
        // an empty string, so a comparison with expected contents still fails.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Put(const std::string& path, const std::string& text) {
        // The temporary stream is flushed and closed at the end of this statement, so the code
        // under test sees the whole text. Earlier contents are truncated.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string m_dir;
};

// Saving through a symbolic link replaces the file it leads to and keeps the link.
TEST_F(FileIoTest, AtomicWriteThroughLinksReplacesTheTarget) {
    struct Case {
        const char* what;
        const char* linkTarget;  // as stored in the link
        const char* second;      // a second link in the chain, or null
        const char* target;      // the file that must get the data
        bool targetExists;
    };
    const Case cases[] = {
        {"absolute link", "@/real.stk", nullptr, "real.stk", true},
        {"relative link", "sub/real.stk", nullptr, "sub/real.stk", true},
        {"chain of links", "hop.stk", "real.stk", "real.stk", true},
        {"link to a file not made yet", "sub/new.stk", nullptr, "sub/new.stk", false},
    };
    for (const auto& c : cases) {
        // The doc.stk link of the previous row would make create_symlink throw, so the whole
        // directory goes and is made again together with sub.
        fs::remove_all(m_dir);
        fs::create_directories(At("sub"));
        std::string stored = c.linkTarget;
        // '@' stands for the scratch directory, whose name is known only at run time: "@/real.stk"
        // is stored in the link as m_dir + "/real.stk".
        if (stored[0] == '@')
            stored = m_dir + stored.substr(1);
        // In the chain row this makes hop.stk lead to real.stk, and doc.stk later leads to
        // hop.stk. A link can be made before its target exists.
        if (c.second)
            fs::create_symlink(c.second, At(c.linkTarget));
        if (c.targetExists)
            Put(At(c.target), "old contents");
        fs::create_symlink(stored, At("doc.stk"));
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(At("doc.stk"), "new", error)) << c.what << error;
        EXPECT_TRUE(fs::is_symlink(At("doc.stk"))) << c.what;
        EXPECT_EQ(Read(At(c.target)), "new") << c.what;
        // The relative link stores "sub/real.stk", which has to be resolved against the folder of
        // the link and not the working directory of the test.
        EXPECT_EQ(ResolveFileLinks(At("doc.stk")), At(c.target)) << c.what;
    }
}

TEST_F(FileIoTest, AtomicWriteKeepsPermissionsAndRefusesDirectories) {
    Put(At("a.stk"), "old");
    fs::permissions(At("a.stk"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(At("a.stk"), At("link.stk"));
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(At("link.stk"), "new", error));
    // A replacement file would normally carry its own mode, so the 0600 set on the old file must
    // have been carried over to the new one.
    EXPECT_EQ(fs::status(At("a.stk")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory(At("dir.stk"));
    fs::create_symlink(At("dir.stk"), At("dirlink.stk"));
    // The refusal has to come after following the link, since dirlink.stk itself is not a
    // directory.
    EXPECT_FALSE(WriteFileAtomically(At("dirlink.stk"), "x", error));
    EXPECT_TRUE(fs::is_directory(At("dir.stk")));
}

// The one-line writer: the replace question sees the last line without its line end.
TEST_F(FileIoTest, LastLineWriterReplacesOnlyWhatItIsAskedTo) {
    struct Case {
        const char* what;
        std::string before;
        bool replaceIfAsked;
        std::string seen;  // the last line the question sees, or kNotAsked
        std::string after;
    };
    // The callback overwrites this value, so finding it unchanged after the call proves that the
    // question was never put.
    const std::string kNotAsked = "(not asked)";
    const std::string longLine(5000, 'x');
    const std::string lineOf1000 = "a\r\n" + std::string(1000, 'y') + "\r\n";
    const Case cases[] = {
        {"empty file", "", true, kNotAsked, "new\r\n"},
        {"appended", "a\r\nb\r\n", false, "b", "a\r\nb\r\nnew\r\n"},
        {"replaced", "a\r\nb\r\n", true, "b", "a\r\nnew\r\n"},
        {"replaced, LF only", "a\nlonger b\n", true, "longer b", "a\nnew\r\n"},
        {"unended last line appended after a line end", "a\r\nb", false, "b", "a\r\nb\r\nnew\r\n"},
        {"unended last line replaced", "a\r\nb", true, "b", "a\r\nnew\r\n"},
        {"a line of 1000 bytes is found", lineOf1000, true, std::string(1000, 'y'), "a\r\nnew\r\n"},
        {"a last line longer than the tail is never replaced", longLine, true, kNotAsked,
         longLine + "\r\nnew\r\n"},
    };
    for (const auto& c : cases) {
        Put(At("h.txt"), c.before);
        std::string seen = kNotAsked;
        bool replaced = false;
        std::string error;
        ASSERT_TRUE(WriteLastLine(
            At("h.txt"), "new\r\n",
            [&](std::string_view last) {
                seen = last;
                return c.replaceIfAsked;
            },
            replaced, error))
            << c.what;
        EXPECT_EQ(seen, c.seen) << c.what;
        // A yes counts only if the question was asked: the empty file and the overlong line both
        // have replaceIfAsked set, yet replaced must stay false.
        EXPECT_EQ(replaced, c.seen != kNotAsked && c.replaceIfAsked) << c.what;
        EXPECT_EQ(Read(At("h.txt")), c.after) << c.what;
    }
    bool replaced = false;
    std::string error;
    // The path is a directory, so the write fails and has to leave a message in error.
    EXPECT_FALSE(WriteLastLine(
        m_dir, "x", [](std::string_view) { return true; }, replaced, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
