// Sealing saved secrets and the per-user key file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/secret_box.h"
#include "platform/settings_store.h"

namespace {

// Checks the sealing of secrets, the key file behind it and the settings store kept in memory. The
// first test seals with a key held in memory, while the second lets FromKeyFile make a key on disk
// and then opens, loosens and damages that file. CTempDir gives it a directory that is deleted at
// the end of the scope, and ModeOf reads back the permission bits. The last test covers the store
// and its number parser and needs no files.
class CTempDir {
public:
    CTempDir() {
        char pattern[] = "/tmp/qvn-secret-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~CTempDir() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The mask drops the file type bits. The struct starts zeroed, so a failed stat gives mode 0,
// which matches none of the expected modes.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(SecretBox, SealsAndOpensAndRefusesTampering) {
    CSecretBox::Key key;
    key.fill(1);
    const CSecretBox box(key);
    const std::string sealed = box.Protect("YWpsD1J7wwRnmtZ1");
    EXPECT_TRUE(CSecretBox::IsProtected(sealed));
    EXPECT_EQ(sealed.find("YWpsD1J7wwRnmtZ1"), std::string::npos);
    EXPECT_NE(box.Protect("YWpsD1J7wwRnmtZ1"), sealed);  // a fresh nonce every time
    EXPECT_EQ(box.Unprotect(sealed), "YWpsD1J7wwRnmtZ1");
    // An empty secret must come back as an empty string and not as nullopt, which stands for a
    // refusal.
    EXPECT_EQ(box.Unprotect(box.Protect("")), "");

    std::string tampered = sealed;
    // An 'A' becomes 'B' and anything else becomes 'A', so the sealed text is sure to change
    // whatever character stood there.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(box.Unprotect(tampered).has_value());
    // In turn: nothing at all, the prefix alone, a body with invalid characters, a body too short
    // to hold a sealed text, and plain text without the prefix.
    for (const char* bad : {"", "sbx1:", "sbx1:!!!!", "sbx1:AAAA", "YWpsD1J7wwRnmtZ1"})
        EXPECT_FALSE(box.Unprotect(bad).has_value()) << bad;
    key.fill(2);
    EXPECT_FALSE(CSecretBox(key).Unprotect(sealed).has_value());
    EXPECT_FALSE(CSecretBox::IsProtected("YWpsD1J7wwRnmtZ1"));
}

TEST(SecretBox, KeyFileIsMadeOwnerOnlyAndReused) {
    CTempDir dir;
    // Neither cfg nor the folder below it exists yet, so FromKeyFile has to make both as well as
    // the file.
    const std::string path = dir.Path() + "/cfg/Brantholm/Quorvane.key";
    const auto first = CSecretBox::FromKeyFile(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(dir.Path() + "/cfg/Brantholm"), 0700u);
    const std::string sealed = first->Protect("secret");

    ::chmod(path.c_str(), 0644);
    // The file was just opened up to 0644. Loading must put it back to 0600 and still read the
    // same key, or what was sealed before could not be opened.
    const auto second = CSecretBox::FromKeyFile(path);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->Unprotect(sealed), "secret");  // the same key
    EXPECT_EQ(ModeOf(path), 0600u);

    // A key file of the wrong length is an error. Putting a new key in its place would make every
    // secret sealed with the old one unreadable.
    std::ofstream(path, std::ios::trunc) << "short";
    EXPECT_FALSE(CSecretBox::FromKeyFile(path).has_value());
    const std::string link = dir.Path() + "/link.key";
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    EXPECT_FALSE(CSecretBox::FromKeyFile(link).has_value());
}

TEST(MemorySettingsStore, NumbersTextsAndRemoval) {
    CMemorySettingsStore st;
    // 5000000000 does not fit in 32 bits, so this value shows that the store keeps the full 64-bit
    // number.
    st.WriteNumber("Settings", "big", 5000000000LL);
    st.WriteText("Settings", "t", "a,b");
    // The same key in two sections must stay two values, also when one of them is removed below.
    st.WriteText("Tip", "t", "other section");
    EXPECT_EQ(st.ReadInt64("Settings", "big", 0), 5000000000LL);
    EXPECT_EQ(st.ReadInt("Settings", "missing", 7), 7);
    EXPECT_EQ(st.ReadInt("Settings", "t", 7), 7);  // not a number
    EXPECT_EQ(st.ReadString("Settings", "t"), "a,b");
    EXPECT_EQ(st.ReadString("Tip", "t"), "other section");
    st.Remove("Settings", "t");
    EXPECT_FALSE(st.Contains("Settings", "t"));
    EXPECT_TRUE(st.Contains("Tip", "t"));
    for (auto [text, value] : {std::pair{"12", 12LL}, {"-3", -3LL}, {"+4", 4LL}})
        EXPECT_EQ(ParseStoredNumber(text), value);
    // The whole text has to be a number: trailing letters, a leading space and a lone sign are
    // refused, and so are twenty nines, which exceed 64 bits.
    for (const char* bad : {"", "1x", " 1", "x", "+", "99999999999999999999"})
        EXPECT_FALSE(ParseStoredNumber(bad).has_value()) << bad;
}

}  // namespace
