// Loading and saving the settings: defaults, first-run market hours, the full table,
// secrets, per-server values and the current server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "document/base64.h"
#include "fakes/settings_table_checks.h"
#include "quotes/builtin_servers.h"
#include "quotes/settings_loader.h"

namespace {

// Boxes made with the same fill share a key and can open each other's values. A different fill
// plays the part of another user.
CSecretBox TestBox(unsigned char fill = 7) {
    CSecretBox::Key key;
    key.fill(fill);
    return CSecretBox(key);
}

// The bias is in minutes behind UTC and already includes the daylight hour: 240 in summer against
// 300 in winter.
const CTimeZoneInfo kNewYorkSummer{240, CTimeZoneInfo::kDaylight};

struct CFixture {
    CMemorySettingsStore store;
    CSettings settings;
    CServerList servers;
    CSecretBox box = TestBox();
    // With the internet library the list has 15 built-in servers, whose ids equal their starting
    // positions. Later tests rely on this when they use an id as an index.
    CFixture() { InitServerList(servers, true); }
    CSettingsLoader Loader() {
        // The loader works on the fixture's own members, so changes a test makes to them
        // afterwards are seen by the next save. The fixture must outlive the loader.
        CSettingsLoader l(store, settings, servers, &box);
        // A fixed zone keeps the first-run market hours independent of the machine that runs the
        // tests.
        l.SetTimeZone(kNewYorkSummer);
        return l;
    }
};

// Gives every table member a value unlike its default, so that a value read into or
// written from the wrong member shows.
void FillDistinct(CSettings& s) {
    // The time values do not fit in 32 bits, which exposes a narrowing on the way to the store or
    // back. The texts carry a comma, a blank, '=', ';' and a byte outside ASCII to show that the
    // store keeps such characters unchanged.
    FillTableValues(
        s,
        {[](int n) { return 1000 + n; }, [](int n) { return 5000000000LL + n; },  // beyond 32 bits
         [](int n, ESettingType) { return std::string("v") + std::to_string(n) + ", x=\xE9;"; }});
}

TEST(SettingsTable, NamesAreUniqueAndDefaultsMatchTheMembers) {
    std::set<std::string> names;
    const CSettings constructed;
    for (const CSettingDef& d : GetSettingsTable()) {
        // insert reports false for a name already present. Two entries sharing a name would
        // overwrite each other's value in the store.
        EXPECT_TRUE(names.insert(d.name).second) << d.name;
        if (d.type == ESettingType::kInt || d.type == ESettingType::kCurrentServer) {
            // The default stands in two places, the table and the member's initializer. If they
            // drift apart, a new object and one loaded from an empty store would differ.
            EXPECT_EQ(constructed.*d.number, d.defaultNumber) << d.name;
        }
        if (d.type == ESettingType::kTime) {
            EXPECT_EQ(constructed.*d.time, 0) << d.name;
        }
    }
    EXPECT_EQ(names.size(), 75u + 12u);  // integers (market times included), texts
    EXPECT_EQ(FindSettingDef("ticker_bg")->defaultNumber, 0);
    EXPECT_EQ(FindSettingDef("nothing"), nullptr);
}

TEST(SettingsLoad, EmptyStoreGivesDefaultsAndFirstRun) {
    CFixture f;
    // Loading from an empty store must still assign the defaults instead of leaving the members as
    // they were.
    f.settings.m_nPrecision = 9;  // overwritten by the default
    bool barsRestored = false;
    auto loader = f.Loader();
    loader.m_fnRestoreBars = [&] { barsRestored = true; };
    loader.LoadSettings();
    // The remaining table members keep their constructed values, which the table test has shown to
    // equal the defaults. The market times are the exception, because a first run computes them
    // from the time zone.
    CSettings expected;
    expected.m_nMarketOpenHour = 9;
    expected.m_nMarketOpenMinute = 45;
    expected.m_nMarketCloseHour = 16;
    expected.m_nMarketCloseMinute = 30;
    ExpectSameTableValues(f.settings, expected);
    EXPECT_TRUE(f.settings.m_bFirstRun);
    // A first run has no stored layout, so the hook for the bars is not called.
    EXPECT_FALSE(barsRestored);
    EXPECT_EQ(f.settings.GetPrecision(), 4);
    EXPECT_EQ(f.servers.GetCurrentServerId(), 8);

    ASSERT_TRUE(loader.SaveSettings());
    // A market time is packed into one integer with the minute above the low 16 bits and the hour
    // below: 45 * 65536 + 9 = 2949129. The closing time is 30 * 65536 + 16 = 1966096.
    EXPECT_EQ(f.store.ReadInt(kSectionSettings, "marketopen", 0), 2949129);
    EXPECT_EQ(f.store.ReadInt(kSectionSettings, "marketclose", 0), 1966096);
    EXPECT_EQ(f.store.ReadInt(kSectionSettings, "profile_version", 0), 3);
    // The low byte is the server's position, here 8, and 0x100 marks it as enabled.
    EXPECT_EQ(f.store.ReadInt(kSectionSettings, "pso8", 0), 0x108);
    EXPECT_EQ(f.store.ReadString(kSectionSettings, "ticker_font"), "MS Sans Serif");
}

TEST(SettingsLoad, FirstRunMarketHoursFollowTheTimeZone) {
    // The expected hours shift 9 and 16 by the distance from New York, which is 300 minutes behind
    // UTC in standard time. Under daylight time 60 is added to the bias first: for 420 this gives
    // (480 - 300) / 60 = 3, so the market opens at 6 and closes at 13. Results of 24 or more are
    // reduced by 24: for -540 the shift is -14, and the closing hour 30 becomes 6.
    struct {
        CTimeZoneInfo zone;
        int open, close;
    } cases[] = {
        {{300, CTimeZoneInfo::kStandard}, 9, 16},   // New York, winter
        {{240, CTimeZoneInfo::kDaylight}, 9, 16},   // New York, summer
        {{420, CTimeZoneInfo::kDaylight}, 6, 13},   // Pacific
        {{-60, CTimeZoneInfo::kStandard}, 15, 22},  // Central Europe, winter
        {{-540, CTimeZoneInfo::kStandard}, 23, 6},  // Tokyo: across midnight
        {{-720, CTimeZoneInfo::kStandard}, 2, 9},   // east of Japan: 26 and 33 reduced
        {{0, CTimeZoneInfo::kUnknown}, 14, 21},     // no zone information
        {{-330, CTimeZoneInfo::kStandard}, 19, 2},  // (-630 / 60) truncates to -10
    };
    for (const auto& c : cases) {
        const CMarketHours h = DefaultMarketHours(c.zone);
        EXPECT_EQ(h.m_nOpenHour, c.open) << c.zone.m_nBias;
        EXPECT_EQ(h.m_nCloseHour, c.close) << c.zone.m_nBias;
        // The minutes stay fixed, even for zones with a half-hour offset such as -330.
        EXPECT_EQ(h.m_nOpenMinute, 45);
        EXPECT_EQ(h.m_nCloseMinute, 30);
    }
    // The zone comes from the C library (ctest runs with TZ=America/New_York).
    const char* tz = std::getenv("TZ");
    // Under another zone these checks are skipped, since their expected values hold for New York
    // alone.
    if (tz && std::string(tz) == "America/New_York") {
        const CTimeZoneInfo summer = ReadTimeZone(1719835200);  // 2024-07-01 12:00 UTC
        EXPECT_EQ(summer.m_nBias, 240);
        EXPECT_EQ(summer.m_nState, CTimeZoneInfo::kDaylight);
        const CTimeZoneInfo winter = ReadTimeZone(1705320000);  // 2024-01-15 12:00 UTC
        EXPECT_EQ(winter.m_nBias, 300);
        EXPECT_EQ(winter.m_nState, CTimeZoneInfo::kStandard);
    }
}

TEST(SettingsRoundTrip, EveryTableValueSurvivesSaveAndLoad) {
    CFixture f;
    FillDistinct(f.settings);
    f.servers.SelectServer(3);
    // FillDistinct also gave this member an invented number. A real id, set in the list as well,
    // keeps the load from falling back to the first enabled server.
    f.settings.m_nQuoteServer = 3;
    ASSERT_TRUE(f.Loader().SaveSettings());

    CSettings loaded;
    CServerList servers;
    InitServerList(servers, true);
    // No time zone is set here. The market hours are in the store, so the first-run calculation is
    // not needed.
    CSettingsLoader loader(f.store, loaded, servers, &f.box);
    bool barsRestored = false;
    int32_t autoUpdateSeen = -1;
    loader.m_fnRestoreBars = [&] { barsRestored = true; };
    // The hook reads the loaded settings when it is called. The later comparison therefore passes
    // only if the stored value was already in place by then.
    loader.m_fnUpdateAutoState = [&] { autoUpdateSeen = loaded.m_nAutoUpdate; };
    loader.LoadSettings();
    // Saving writes the layout version as 3 whatever the member held, so the expected value is
    // adjusted before the comparison.
    f.settings.m_nProfileVersion = 3;
    ExpectSameTableValues(loaded, f.settings);
    EXPECT_FALSE(loaded.m_bFirstRun);
    EXPECT_TRUE(barsRestored);
    EXPECT_EQ(autoUpdateSeen, f.settings.m_nAutoUpdate);
    EXPECT_EQ(servers.GetCurrentServerId(), 3);
    EXPECT_EQ(loaded.GetPrecision(), 10);  // clamped where it is used only
    EXPECT_EQ(loaded.m_nPrecision, f.settings.m_nPrecision);
}

TEST(SettingsLoad, StoredValuesAreUsedAsReadAndOlderFormsStillRead) {
    CFixture f;
    auto& st = f.store;
    // A stored version, even an old one, means this is not a first run. Version 2 is still too low
    // for the stored bars to be restored.
    st.WriteNumber(kSectionSettings, "profile_version", 2);
    st.WriteNumber(kSectionSettings, "precision", -3);
    st.WriteNumber(kSectionSettings, "ticker_speed", 0);
    st.WriteText(kSectionSettings, "ticker_font", "");
    st.WriteText(kSectionSettings, "lastver", "1700000000");  // an older 32-bit value
    st.WriteText(kSectionSettings, "lastpurge", "-2");
    // 0x2D is 45, so this reads as 9:45.
    st.WriteNumber(kSectionSettings, "marketopen", 0x2D0009);
    st.WriteText(kSectionSettings, "update_interval", "junk");  // not a number: default
    bool barsRestored = false;
    auto loader = f.Loader();
    loader.m_fnRestoreBars = [&] { barsRestored = true; };
    loader.LoadSettings();
    const CSettings& s = f.settings;
    EXPECT_EQ(s.m_nPrecision, -3);
    // The member keeps the stored -3 and the getter limits it at the point of use. Code that needs
    // a usable value should call the getter, as the speed of 0 below, used as 1, also shows.
    EXPECT_EQ(s.GetPrecision(), 0);
    EXPECT_EQ(s.m_nTickerSpeed, 0);
    EXPECT_EQ(s.GetTickerSpeed(), 1);
    EXPECT_EQ(s.m_strTickerFont, "MS Sans Serif");
    EXPECT_EQ(s.m_tLastVer, 1700000000);
    EXPECT_EQ(s.m_tLastPurge, -2);
    // Text that is not a number gives the default 15 and not 0.
    EXPECT_EQ(s.m_nUpdateInterval, 15);
    EXPECT_FALSE(s.m_bFirstRun);
    EXPECT_FALSE(barsRestored);  // layout version below 3
    EXPECT_EQ(s.m_nMarketOpenHour, 9);
    EXPECT_EQ(s.m_nMarketOpenMinute, 45);
    // The hours computed from the time zone are for first runs, so a closing time missing from an
    // existing store is not filled in with 16:30.
    EXPECT_EQ(s.m_nMarketCloseHour, 0);  // absent: 0:00, read as always open
    EXPECT_EQ(s.m_nMarketCloseMinute, 0);
}

TEST(SettingsSecrets, SealedWhenStoredAndBackWhenRead) {
    CFixture f;
    const std::string creds = Base64Encode("alice:s3cret");
    // Each secret is written only while its own flag is on, so all three flags are set. In memory
    // the proxy and server credentials are Base64 text, while the dial-up password is plain.
    f.settings.m_nProxySavePass = 1;
    f.settings.m_strProxyCredentials = creds;
    f.settings.m_nRasSavePassword = 1;
    f.settings.m_strRasPassword = "dialpw";
    f.settings.m_nQuoteServerSavePass = 1;
    f.servers.GetServer(8)->m_strCredentials = Base64Encode("bob:pw8");
    ASSERT_TRUE(f.Loader().SaveSettings());
    for (const char* name : {"pps1", "ras_password", "pss8"}) {
        const std::string stored = f.store.ReadString(kSectionSettings, name);
        // The mark on a sealed value is how a load can tell it from an older Base64 one. The two
        // searches below check that neither the encoded nor the plain text can be found in it.
        EXPECT_TRUE(CSecretBox::IsProtected(stored)) << name;
        EXPECT_EQ(stored.find(creds), std::string::npos);
        EXPECT_EQ(stored.find("dialpw"), std::string::npos);
    }
    EXPECT_FALSE(f.store.Contains(kSectionSettings, "pss0"));  // no credentials: not written

    CSettings loaded;
    CServerList servers;
    InitServerList(servers, true);
    CSettingsLoader(f.store, loaded, servers, &f.box).LoadSettings();
    EXPECT_EQ(loaded.m_strProxyCredentials, creds);
    EXPECT_EQ(loaded.m_strRasPassword, "dialpw");
    EXPECT_EQ(servers.GetServer(8)->m_strCredentials, Base64Encode("bob:pw8"));

    // Under another user's key the sealed values open to nothing.
    const CSecretBox other = TestBox(9);
    CSettings foreign;
    CServerList servers2;
    InitServerList(servers2, true);
    CSettingsLoader(f.store, foreign, servers2, &other).LoadSettings();
    EXPECT_EQ(foreign.m_strProxyCredentials, "");
    EXPECT_EQ(foreign.m_strRasPassword, "");
    EXPECT_EQ(servers2.GetServer(8)->m_strCredentials, "");
}

TEST(SettingsSecrets, OlderBase64ValuesAreReadAndRewrittenSealed) {
    CFixture f;
    const std::string highBytes = "j\xF6rg:p\xE4ss\xFF";  // legacy encoder differs here
    // This guards the test itself: if both encoders gave the same text for these bytes, the check
    // of the older form would prove nothing.
    ASSERT_NE(Base64EncodeSignedLegacy(highBytes), Base64Encode(highBytes));
    f.store.WriteNumber(kSectionSettings, "profile_version", 3);
    f.store.WriteNumber(kSectionSettings, "proxy_savepass", 1);
    f.store.WriteNumber(kSectionSettings, "ras_savepassword", 1);
    f.store.WriteNumber(kSectionSettings, "quote_server_savepass", 1);
    f.store.WriteText(kSectionSettings, "pps1", Base64EncodeSignedLegacy(highBytes));
    f.store.WriteText(kSectionSettings, "ras_password", Base64EncodeSignedLegacy("pw\x80\x81"));
    // Text that cannot be decoded is taken as no credentials rather than passed on as it stands.
    f.store.WriteText(kSectionSettings, "pss3", "not base64!");
    f.store.WriteText(kSectionSettings, "pss4", Base64Encode("carol:x"));
    auto loader = f.Loader();
    loader.LoadSettings();
    // The older text is decoded and encoded again in the standard form, so the member differs from
    // what was stored. The dial-up password below is kept decoded.
    EXPECT_EQ(f.settings.m_strProxyCredentials, Base64Encode(highBytes));
    EXPECT_EQ(f.settings.m_strRasPassword, "pw\x80\x81");
    EXPECT_EQ(f.servers.GetServer(3)->m_strCredentials, "");
    EXPECT_EQ(f.servers.GetServer(4)->m_strCredentials, Base64Encode("carol:x"));
    // Saving replaces the older values under the same names, so one load and save moves a store to
    // the sealed form.
    loader.SaveSettings();
    EXPECT_TRUE(CSecretBox::IsProtected(f.store.ReadString(kSectionSettings, "pps1")));
    EXPECT_FALSE(f.store.Contains(kSectionSettings, "pss3"));  // taken as empty: removed
}

TEST(SettingsSecrets, NotKeptOrEmptyValuesAreRemovedAndNoLongerRead) {
    CFixture f;
    f.settings.m_nProxySavePass = 1;
    f.settings.m_strProxyCredentials = Base64Encode("a:b");
    f.settings.m_nRasSavePassword = 1;
    f.settings.m_strRasPassword = "pw";
    f.settings.m_nQuoteServerSavePass = 1;
    f.servers.GetServer(2)->m_strCredentials = Base64Encode("c:d");
    auto loader = f.Loader();
    loader.SaveSettings();
    ASSERT_TRUE(f.store.Contains(kSectionSettings, "pps1"));

    // There are two separate reasons for removal: the proxy and server values lose their flags,
    // while the dial-up password becomes empty with its flag still on. In each case the old entry
    // has to be deleted, or it would remain in the store.
    f.settings.m_nProxySavePass = 0;
    f.settings.m_strRasPassword.clear();
    f.settings.m_nQuoteServerSavePass = 0;
    loader.SaveSettings();
    EXPECT_FALSE(f.store.Contains(kSectionSettings, "pps1"));
    EXPECT_FALSE(f.store.Contains(kSectionSettings, "ras_password"));
    EXPECT_FALSE(f.store.Contains(kSectionSettings, "pss2"));

    // A value left by hand is not read while its flag is off.
    f.store.WriteText(kSectionSettings, "pps1", Base64Encode("x:y"));
    CSettings loaded;
    CServerList servers;
    InitServerList(servers, true);
    CSettingsLoader(f.store, loaded, servers, &f.box).LoadSettings();
    EXPECT_EQ(loaded.m_strProxyCredentials, "");

    // Without a secret box nothing secret is written, not even in clear.
    CSettingsLoader noBox(f.store, f.settings, f.servers, nullptr);
    f.settings.m_nProxySavePass = 1;
    f.settings.m_strProxyCredentials = Base64Encode("a:b");
    noBox.SaveSettings();
    // The unsealed value put there by hand is gone too. Had it been left, a clear secret would
    // have stayed in the store.
    EXPECT_FALSE(f.store.Contains(kSectionSettings, "pps1"));
}

TEST(SettingsSecrets, SealedValuesSurviveASessionWithoutTheKey) {
    CFixture f;
    f.settings.m_nProxySavePass = 1;
    f.settings.m_strProxyCredentials = Base64Encode("a:b");
    f.settings.m_nQuoteServerSavePass = 1;
    f.servers.GetServer(2)->m_strCredentials = Base64Encode("c:d");
    f.Loader().SaveSettings();

    // The key file could not be read this time: the secrets stay sealed where they are.
    CSettings keyless;
    CServerList servers;
    InitServerList(servers, true);
    CSettingsLoader noBox(f.store, keyless, servers, nullptr);
    noBox.LoadSettings();
    EXPECT_EQ(keyless.m_strProxyCredentials, "");
    // The credentials are empty here because they could not be opened, not because the user
    // cleared them. A save would normally remove entries for empty values, so the loader has to
    // leave sealed ones alone when it has no box; otherwise one run without the key would lose
    // them.
    noBox.SaveSettings();

    CSettings loaded;
    CServerList servers2;
    InitServerList(servers2, true);
    CSettingsLoader(f.store, loaded, servers2, &f.box).LoadSettings();
    EXPECT_EQ(loaded.m_strProxyCredentials, Base64Encode("a:b"));
    EXPECT_EQ(servers2.GetServer(2)->m_strCredentials, Base64Encode("c:d"));
}

TEST(SettingsServers, StoredOrderAndEnablingAreApplied) {
    CFixture f;
    auto& st = f.store;
    // The number in the name is the server's id and the value holds its wanted position plus the
    // enabled bit. A server moves by changing places with the one already there, so server 8 going
    // to 0 sends server 0 to 8.
    st.WriteNumber(kSectionSettings, "pso8", 0x100 | 0);  // Yahoo! first
    st.WriteNumber(kSectionSettings, "pso0", 0x000 | 8);  // record 0 disabled, at 8
    st.WriteNumber(kSectionSettings, "pso5", 0x100 | 2);  // 5 and 6 both want 2
    st.WriteNumber(kSectionSettings, "pso6", 0x100 | 2);
    // The list has 15 entries, so position 200 is ignored and server 7 stays at 7.
    st.WriteNumber(kSectionSettings, "pso7", 0x100 | 200);  // outside the list: stays
    st.WriteNumber(kSectionSettings, "quote_server", 0);    // disabled: first enabled
    auto loader = f.Loader();
    loader.LoadSettings();
    const CServerList& l = f.servers;
    EXPECT_EQ(l.GetServer(0)->m_nId, 8);
    EXPECT_EQ(l.GetServer(8)->m_nId, 0);
    EXPECT_EQ(l.GetServer(8)->m_nEnabled, 0);
    EXPECT_EQ(l.GetServer(7)->m_nId, 7);
    EXPECT_EQ(l.GetCount(), 15);
    // Each record is marked as placed, including those with no stored position.
    for (int i = 0; i < l.GetCount(); ++i)
        EXPECT_EQ(l.GetServer(i)->m_nPlaced, 1);
    // 5 took position 2 first; 6 then swapped 5 away from it: each moved once.
    EXPECT_EQ(l.GetServer(2)->m_nId, 6);
    // The stored choice, server 0, is disabled, so the first enabled server in the new order is
    // taken, which is server 8 at position 0.
    EXPECT_EQ(l.GetCurrentServerId(), 8);

    loader.SaveSettings();
    // The save writes the server in use and the positions reached, not the values that were read.
    // For server 0 that is 0x008: position 8 without the enabled bit.
    EXPECT_EQ(st.ReadInt(kSectionSettings, "quote_server", -1), 8);
    EXPECT_EQ(st.ReadInt(kSectionSettings, "pso0", -1), 0x008);
    EXPECT_EQ(st.ReadInt(kSectionSettings, "pso8", -1), 0x100);
}

TEST(SettingsServers, ValuesOfServersFromTheFileApplyAfterTheyAreAdded) {
    CFixture f;
    auto& st = f.store;
    st.WriteNumber(kSectionSettings, "quote_server_savepass", 1);
    st.WriteNumber(kSectionSettings, "quote_server", 40);
    st.WriteNumber(kSectionSettings, "pso40", 0x100 | 1);
    st.WriteText(kSectionSettings, "pss40", f.box.Protect(Base64Encode("eve:pw")));
    auto loader = f.Loader();
    loader.LoadSettings();
    // Falling back must not lose the stored choice of 40, which is still needed once that server
    // has been added.
    EXPECT_EQ(f.servers.GetCurrentServerId(), 0);  // not there yet: the first enabled

    CServerInfo extra;
    extra.m_strName = "Local Quotes";
    extra.m_nId = 40;
    f.servers.AddServer(extra);
    // The new server was appended at index 15 and wants position 1, so it changes places with
    // server 1, which ends up at 15. Its credentials can be read only now, because they are stored
    // under its id.
    loader.ApplyServerSettings();
    EXPECT_EQ(f.servers.GetServer(1)->m_nId, 40);
    EXPECT_EQ(f.servers.GetServer(15)->m_nId, 1);
    EXPECT_EQ(f.servers.GetServer(1)->m_strCredentials, Base64Encode("eve:pw"));
    EXPECT_EQ(f.servers.GetCurrentServerId(), 40);
    // The setting follows the list, so the fallback choice is not what gets saved next.
    EXPECT_EQ(f.settings.m_nQuoteServer, 40);
}

}  // namespace

namespace {

TEST(SettingsTray, NoTrayAtStartUpKeepsTheStoredChoice) {
    CFixture f;
    auto loader = f.Loader();
    loader.LoadSettings();
    f.settings.m_bTrayUnavailable = true;  // the main frame found no tray this run
    // The getter combines the stored choice with what this run can offer, while the save writes
    // the choice itself. If the flag changed the member instead, one run without a tray would turn
    // it off for good.
    EXPECT_FALSE(f.settings.IsSysTrayOn());
    loader.SaveSettings();
    EXPECT_EQ(f.store.ReadInt(kSectionSettings, "systray", -1), 1);
}

}  // namespace

TEST(SettingsSecrets, ASaveAfterARedirectKeepsTheCredentialsOfTheServersOwnHost) {
    CFixture f;
    f.settings.m_nQuoteServerSavePass = 1;
    CServerInfo& yahoo = *f.servers.GetServer(8);
    const std::string home = yahoo.m_strUrl;
    yahoo.m_strCredentials = Base64Encode("bob:pw8");
    // The move empties the active credentials, and an empty value is normally removed from the
    // store on saving. The record must therefore still know those of its own host for the save to
    // write them.
    yahoo.MoveToHost("elsewhere.example");
    EXPECT_EQ(yahoo.m_strCredentials, "");  // not sent to the other host
    ASSERT_TRUE(f.Loader().SaveSettings());

    CSettings loaded;
    CServerList servers;
    InitServerList(servers, true);
    CSettingsLoader(f.store, loaded, servers, &f.box).LoadSettings();
    EXPECT_EQ(servers.GetServer(8)->m_strCredentials, Base64Encode("bob:pw8"));
    // The new host lasts for this run only: a fresh list with the saved settings has the original
    // address again.
    EXPECT_EQ(servers.GetServer(8)->m_strUrl, home);
}

// A store whose writes never reach the disk.
class CFailingStore : public CMemorySettingsStore {
public:
    // Values are still accepted in memory, so the failure appears only when the save flushes them,
    // and SaveSettings has to pass that result on.
    bool Flush() override { return false; }
    std::string GetLocation() const override { return "/etc/qvn/Quorvane.ini"; }
};

// The main window's report of a failed save.
struct CReportFrame : IFrame {
    int64_t GetTickTime() const override { return 0; }
    CSettings& GetSettings() override { return settings; }
    void SetStatusText(const std::string& text) override { status.push_back(text); }
    // Answers at once with OK and keeps the text, so a test can count the boxes that would have
    // been shown.
    int MessageBox(const std::string& text, int) override {
        boxes.push_back(text);
        return kIdOk;
    }
    CSettings settings;
    std::vector<std::string> status, boxes;
};

TEST(SettingsSave, AFailedSaveIsReportedEveryTimeAndInABoxOncePerRun) {
    CFailingStore store;
    CSettings settings;
    CServerList servers;
    InitServerList(servers, true);
    CSettingsLoader loader(store, settings, servers, nullptr);
    CReportFrame frame;
    const std::string text = "Settings could not be saved to '/etc/qvn/Quorvane.ini'.";
    EXPECT_EQ(loader.GetSaveFailureText(), text);
    // Both saves go through the same loader and frame. The status line gets the text twice, while
    // the second failure opens no further box, so repeated saves do not interrupt the user again.
    EXPECT_FALSE(loader.SaveSettingsAndReport(frame));
    EXPECT_FALSE(loader.SaveSettingsAndReport(frame));
    EXPECT_EQ(frame.status, (std::vector<std::string>{text, text}));
    EXPECT_EQ(frame.boxes, std::vector<std::string>{text});

    // A store that can be flushed gives the opposite case: the save returns true, and neither a
    // status text nor a box appears.
    CMemorySettingsStore good;
    CSettingsLoader ok(good, settings, servers, nullptr);
    CReportFrame quiet;
    EXPECT_TRUE(ok.SaveSettingsAndReport(quiet));
    EXPECT_TRUE(quiet.status.empty());
    EXPECT_TRUE(quiet.boxes.empty());
}
