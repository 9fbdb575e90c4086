// The INI settings store: the whole settings table through a file, owner-only modes,
// sealed secrets, and the other sections.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include "document/base64.h"
#include "fakes/settings_table_checks.h"
#include "platform/qt/qt_settings_store.h"
#include "quotes/builtin_servers.h"
#include "quotes/settings_loader.h"

namespace {

// Saves settings and the server list through CSettingsLoader into an INI file, then loads them
// with a new store and compares the two. CQtFixture supplies the INI and key paths, and the key
// file gives the CSecretBox that seals the passwords. ModeOf and FileText look at the file on disk
// without going through the store, so modes and sealed texts are checked as they really are. The
// later tests edit the file by hand and try places that cannot be written.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

// Returns the raw bytes of the file, so the searches in the tests see exactly what is stored,
// including quotes and escapes.
std::string FileText(const std::string& path) {
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
}

// Every table member set unlike its default; texts with commas, quotes, "=" and
// bytes above 0x7F, which the INI form must carry unchanged.
void FillDistinct(CSettings& s) {
    // The three makers supply the integer, 64-bit and text members. Odd and even n differ in sign,
    // so 3 gives 1003 and 4 gives -1004, and 6000000000 is too large for 32 bits.
    FillTableValues(s, {[](int n) { return (n % 2 ? 1 : -1) * (1000 + n); },
                        [](int n) { return 6000000000LL + n; },
                        [](int n, ESettingType type) {
                            // Credentials are given in their Base64 form of "user:password",
                            // unlike the other texts, which may hold arbitrary bytes.
                            if (type == ESettingType::kCredentials)
                                return Base64Encode("user" + std::to_string(n) + ":pw");
                            // The three high bytes are not valid UTF-8, so a conversion through
                            // Unicode text would damage them. The ending is a real backslash and
                            // x, which looks like the start of an INI escape.
                            return "v" + std::to_string(n) + ", \"q\" a=b;\x80\xE9\xFF \\x";
                        }});
}

// The order of members matters: dir has to be built before ini and key, whose initial values use
// its path. The directory is deleted together with the fixture.
struct CQtFixture {
    QTemporaryDir dir;
    std::string ini = dir.path().toStdString() + "/conf/Brantholm/Quorvane.ini";
    std::string key = dir.path().toStdString() + "/conf/Brantholm/Quorvane.key";
};

TEST(QtSettingsStore, WholeTableRoundTripsThroughTheFile) {
    CQtFixture f;
    const auto box = CSecretBox::FromKeyFile(f.key);
    ASSERT_TRUE(box.has_value());
    CSettings saved;
    FillDistinct(saved);
    // Set after FillDistinct, which would otherwise overwrite the switch with one of its own
    // numbers.
    saved.m_nQuoteServerSavePass = 1;
    CServerList servers;
    InitServerList(servers, true);
    servers.GetServer(5)->m_strCredentials = Base64Encode("srv5:pass5");
    servers.GetServer(5)->m_nEnabled = 0;
    // This swaps two entries: id 9 goes to position 0 and id 0 to position 9. SelectServer is
    // given the id, as the current id checked after loading is 9 again.
    servers.MoveServer(0, servers.GetServer(9));
    servers.SelectServer(9);
    {
        // The inner scope ends the life of this store before the file is examined, so nothing held
        // in its memory can help the load below.
        CQtSettingsStore store(f.ini);
        ASSERT_TRUE(CSettingsLoader(store, saved, servers, &*box).SaveSettings());
    }
    EXPECT_EQ(ModeOf(f.ini), 0600u);

    CSettings loaded;
    CServerList reloaded;
    // The new list starts in the built-in order, so finding id 9 at the front later proves that
    // the order was read from the file.
    InitServerList(reloaded, true);
    {
        CQtSettingsStore store(f.ini);
        CSettingsLoader(store, loaded, reloaded, &*box).LoadSettings();
    }
    // Loading gives profile version 3 and not the number from FillDistinct, so the expected side
    // is adjusted before the whole table is compared.
    saved.m_nProfileVersion = 3;
    ExpectSameTableValues(loaded, saved);
    EXPECT_EQ(reloaded.GetServer(0)->m_nId, 9);
    EXPECT_EQ(reloaded.GetCurrentServerId(), 9);
    const CServerInfo* five = reloaded.GetServer(reloaded.FindServerById(5));
    EXPECT_EQ(five->m_nEnabled, 0);
    EXPECT_EQ(five->m_strCredentials, Base64Encode("srv5:pass5"));
}

TEST(QtSettingsStore, SecretsAreSealedInTheFileAndTheFileStaysOwnerOnly) {
    CQtFixture f;
    const auto box = CSecretBox::FromKeyFile(f.key);
    ASSERT_TRUE(box.has_value());
    CSettings s;
    // Each secret is set together with its save switch. The end of the test shows that the proxy
    // secret leaves the file once its switch is off.
    s.m_nProxySavePass = 1;
    s.m_strProxyCredentials = Base64Encode("proxyuser:proxypass");
    s.m_nRasSavePassword = 1;
    s.m_strRasPassword = "dialup-secret";
    s.m_nQuoteServerSavePass = 1;
    CServerList servers;
    InitServerList(servers, false);
    servers.GetServer(8)->m_strCredentials = Base64Encode("quoteuser:quotepass");
    for (int round = 0; round < 2; ++round) {  // the rewrite keeps the mode too
        CQtSettingsStore store(f.ini);
        CSettingsLoader(store, s, servers, &*box).SaveSettings();
        EXPECT_EQ(ModeOf(f.ini), 0600u);
    }
    EXPECT_EQ(ModeOf(f.key), 0600u);
    // The folder is owner-only as well, since it holds the key file next to the settings.
    EXPECT_EQ(ModeOf(QFileInfo(QString::fromStdString(f.ini)).absolutePath().toStdString()), 0700u);
    const std::string text = FileText(f.ini);
    // Both the encoded credentials and a bare password are searched for, so neither form may
    // appear in the file.
    for (const std::string& secret :
         {Base64Encode("proxyuser:proxypass"), std::string("dialup-secret"),
          Base64Encode("quoteuser:quotepass"), std::string("proxypass")})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    // The searches above would also pass if the secrets had simply been left out. This shows that
    // the proxy credentials were written, and in sealed form.
    EXPECT_NE(text.find("pps1=\"sbx1:"), std::string::npos);

    CSettings loaded;
    CServerList reloaded;
    InitServerList(reloaded, false);
    CQtSettingsStore store(f.ini);
    CSettingsLoader(store, loaded, reloaded, &*box).LoadSettings();
    EXPECT_EQ(loaded.m_strProxyCredentials, Base64Encode("proxyuser:proxypass"));
    EXPECT_EQ(loaded.m_strRasPassword, "dialup-secret");
    EXPECT_EQ(reloaded.GetServer(8)->m_strCredentials, Base64Encode("quoteuser:quotepass"));

    // Switched off: removed from the file at the next save.
    loaded.m_nProxySavePass = 0;
    // The store is still alive when the file is read next, so SaveSettings itself has to bring the
    // removal to disk and may not leave it to the destructor.
    CSettingsLoader(store, loaded, reloaded, &*box).SaveSettings();
    EXPECT_EQ(FileText(f.ini).find("pps1"), std::string::npos);
}

TEST(QtSettingsStore, OtherSectionsAndHandEditedValues) {
    CQtFixture f;
    {
        CQtSettingsStore store(f.ini);
        store.WriteNumber(kSectionTip, "StartUp", 0);
        store.WriteNumber(kSectionTip, "FilePos", 1234);
        store.WriteText(kSectionRecentFiles, "File1", "/home/u/My Stocks.stk");
        store.WriteText(kSectionToolbars, "State", "abc");
        // Written and removed before the first flush, so the key must not turn up when the file is
        // opened again.
        store.Remove(kSectionToolbars, "State");
        ASSERT_TRUE(store.Flush());
    }
    {
        QFile file(QString::fromStdString(f.ini));
        ASSERT_TRUE(file.open(QIODevice::Append));
        // The comma is left unquoted as a person would type it. Qt reads such a value as a list of
        // two strings, and the store has to give it back as the single text "1,5%".
        file.write("\n[Settings]\ncommission=1,5%\nprecision=abc\n");
    }
    CQtSettingsStore store(f.ini);
    // The default of 1 differs from the stored 0, so a value that was not found cannot pass for
    // the right one.
    EXPECT_EQ(store.ReadInt(kSectionTip, "StartUp", 1), 0);
    EXPECT_EQ(store.ReadInt(kSectionTip, "FilePos", 0), 1234);
    EXPECT_EQ(store.ReadString(kSectionRecentFiles, "File1"), "/home/u/My Stocks.stk");
    EXPECT_FALSE(store.ReadText(kSectionToolbars, "State").has_value());
    EXPECT_EQ(store.ReadString(kSectionSettings, "commission"), "1,5%");
    // "abc" is present but is not a number, so the caller's default of 4 is returned.
    EXPECT_EQ(store.ReadInt(kSectionSettings, "precision", 4), 4);
    EXPECT_FALSE(store.ReadText(kSectionSettings, "missing").has_value());
}

}  // namespace

// The test runs as root, which ignores file modes: places that cannot be written
// whatever the rights are made instead.
TEST(QtSettingsStore, ASaveThatCannotBeWrittenIsReportedWithItsPlace) {
    struct Case {
        const char* what;
        // Makes the place under the temporary directory; returns the INI path.
        std::function<std::string(const std::string& root)> make;
    };
    const Case cases[] = {
        {"the folder is a regular file",
         [](const std::string& root) {
             // Opening for writing creates an empty file named conf, so no folder can be made
             // below it.
             QFile f(QString::fromStdString(root + "/conf"));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             return root + "/conf/Brantholm/Quorvane.ini";
         }},
        {"the settings file is a folder",
         [](const std::string& root) {
             // A directory is made at the very path of the INI file, so no file can be put there.
             const std::string ini = root + "/conf/Quorvane.ini";
             EXPECT_TRUE(QDir().mkpath(QString::fromStdString(ini)));
             return ini;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // The obstacle has to be in place before the store is opened on the path.
        const std::string ini = c.make(dir.path().toStdString());
        CQtSettingsStore store(ini);
        CSettings settings;
        CServerList servers;
        InitServerList(servers, true);
        CSettingsLoader loader(store, settings, servers, nullptr);
        EXPECT_FALSE(loader.SaveSettings());
        EXPECT_EQ(store.GetLocation(), ini);
        // The message must name the full path, so that the user can tell which place refused the
        // save.
        EXPECT_EQ(loader.GetSaveFailureText(), "Settings could not be saved to '" + ini + "'.");
    }
    // A place that can be written saves.
    CQtFixture f;
    // The same kind of save with a null box succeeds here, so the failures above come from the
    // place and not from the missing box.
    CQtSettingsStore store(f.ini);
    CSettings settings;
    CServerList servers;
    InitServerList(servers, true);
    EXPECT_TRUE(CSettingsLoader(store, settings, servers, nullptr).SaveSettings());
}
