// The server-parameters file: image check, reading, servers added and fields changed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "document/string_table.h"
#include "fakes/fake_frame.h"
#include "quotes/builtin_servers.h"
#include "quotes/server_params.h"

namespace {

// A fresh directory under the system's temporary directory, removed afterwards.
class CTempDir {
public:
    CTempDir() {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // rather than a string literal.
        char pattern[] = "/tmp/qvn-params-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~CTempDir() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = m_path + "/" + name;
        // Binary mode keeps zero bytes and line endings as given. The temporary stream is closed
        // at the end of the statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The first two sections end their lines with \r\n and the later ones with a bare \n, and both ':'
// and '=' separate keys from values, so one body exercises the accepted line forms together with
// several refused values.
const char* const kBody =
    "[System]\r\n"
    "Version=1188000\r\n"
    "srvn0=Local Quotes\r\n"
    "srvn1=Yahoo!\r\n"
    "srvs0=Secure Quotes\r\n"
    "tradepbs=http://hist.example/h?Symbol=%s&Period=%d\r\n"
    "addurl0=Home,http://home.example/\r\n"
    "addurl3=Bad,file:///etc/passwd\r\n"
    "addurl4=Site,https://site.example/\r\n"
    "\r\n"
    "[Local Quotes]\r\n"
    "id=40\r\n"
    "url=127.0.0.1\r\n"
    "pK:>Last<\r\n"
    "pO=2\r\n"
    "\r\n"
    "[Yahoo!]\n"
    "url=quotes.example\n"
    "q=s=%s&x=%n\n"
    "Msf=%s=%d\n"
    "urlfN=file:///tmp/%s\n"
    "MsS=\\t\n"
    "pK = Wrong\n"
    "MMS=99\n"
    "\n"
    "[Unknown Service]\n"
    "url=nowhere\n"
    "\n"
    "[Swissquote]\n"
    "url=a=b\n"
    "[Security APL]\n"
    "Mms=7\n";

// Holds what one pass over a body produces: the server list, the file state and the status texts
// reported on the way.
struct CLoaded {
    CServerList list;
    CServerFileState state;
    std::vector<std::string> status;
};

void Apply(CLoaded& l, const std::string& body, bool internet) {
    // The order matters. Built-in servers come first so that a srvn entry naming one of them adds
    // nothing, and new servers must be in the list before their sections are applied, since a
    // section finds its server by name.
    InitServerList(l.list, internet);
    auto sink = [&](const std::string& t) { l.status.push_back(t); };
    CServerFile::AddServersFromFile(body, l.list, internet, l.state, sink);
    CServerFile::ApplyServerSections(body, l.list, l.state, sink);
}

TEST(ServerParamsImage, EncodeDecodeAndBadCrc) {
    const std::string image = CServerFile::EncodeImage(kBody);
    // The image is a four-byte checksum followed by the scrambled body, which has the same length
    // as the plain one.
    ASSERT_EQ(image.size(), std::string(kBody).size() + 4);
    EXPECT_NE(image.substr(4), kBody);  // scrambled
    std::string body;
    ASSERT_TRUE(CServerFile::DecodeImage(image, body));
    EXPECT_EQ(body, kBody);
    EXPECT_TRUE(CServerFile::VerifyServerFileImage(image));
    std::string broken = image;
    // Offset 10 lies in the scrambled body and offset 0, changed below, in the stored checksum. A
    // single changed bit on either side must break the match.
    broken[10] = static_cast<char>(broken[10] ^ 1);
    EXPECT_FALSE(CServerFile::VerifyServerFileImage(broken));
    broken = image;
    broken[0] = static_cast<char>(broken[0] ^ 1);
    EXPECT_FALSE(CServerFile::VerifyServerFileImage(broken));
    // Three bytes cannot hold the four-byte checksum, so the image is refused.
    EXPECT_FALSE(CServerFile::VerifyServerFileImage("abc"));
    // An empty body has CRC 0: a file of four zero bytes is a valid, empty image.
    EXPECT_TRUE(CServerFile::VerifyServerFileImage(std::string(4, '\0')));
}

TEST(ServerParamsRead, ResultsForMissingShortBadAndLowVersionFiles) {
    CTempDir dir;
    const std::string good = CServerFile::EncodeImage(kBody);
    // This is one below the lowest accepted version, 1188000, with an intact checksum, so the
    // version alone decides the result.
    const std::string low = CServerFile::EncodeImage("[System]\r\nVersion=1187999\r\n");
    std::string bad = good;
    bad.back() = static_cast<char>(bad.back() + 1);
    using R = CServerFile::EReadResult;
    struct {
        const char* name;
        std::string bytes;
        R result;
        bool bodyKept;
    } cases[] = {
        {"good", good, R::kLoaded, true},
        {"low", low, R::kLowVersion, true},
        {"bad", bad, R::kBadCrc, false},
        {"short", good.substr(0, 3), R::kUnreadable, false},
    };
    for (auto& c : cases) {
        const std::string path = dir.Write(c.name, c.bytes);
        // The old text must not survive a failed read, or a caller could go on to apply the body
        // of another file. A low version is different: the body is handed over along with the
        // result.
        std::string body = "stale";
        CServerFileState state;
        EXPECT_EQ(CServerFile::ReadServerFile(path, body, state), c.result) << c.name;
        EXPECT_EQ(!body.empty(), c.bodyKept) << c.name;
    }
    std::string body;
    CServerFileState state;
    EXPECT_EQ(CServerFile::ReadServerFile(dir.Path() + "/none", body, state), R::kMissing);
    // A directory exists but cannot be read as a file, so it gives kUnreadable where an absent
    // path gives kMissing.
    EXPECT_EQ(CServerFile::ReadServerFile(dir.Path(), body, state), R::kUnreadable);
}

TEST(ServerParamsRead, VersionBoundary) {
    for (auto [text, version, accepted] : {std::tuple{"1187999", 1187999, false},
                                           {"1188000", 1188000, true},
                                           {" 2000000x", 2000000, true},
                                           {"abc", 0, false}}) {
        CServerFileState state;
        const std::string body = std::string("[System]\nVersion=") + text + "\n";
        // The number is read leniently: " 2000000x" counts as 2000000 and "abc" as 0. The version
        // is recorded in the state even when it is refused.
        EXPECT_EQ(CServerFile::CheckServerFileVersion(body, state), accepted) << text;
        EXPECT_EQ(state.m_nVersion, version);
    }
    CServerFileState state;
    // A sufficient version under another heading does not count; it is looked for in [System].
    EXPECT_FALSE(CServerFile::CheckServerFileVersion("[Other]\nVersion=1188000\n", state));
}

TEST(ServerParamsLines, ReadTextLineAndSplitKeyValue) {
    // \r\n counts as one line end, and a lone \r or \n as one each. The empty line has to be
    // returned because it ends a server section, and the last line is returned although nothing
    // terminates it.
    CTextCursor cursor("a\r\nb\rc\n\r\nd");
    std::string line;
    std::vector<std::string> lines;
    while (cursor.ReadTextLine(line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));

    // The split is at the first separator of either kind, so "a:b=c" gives the key "a" and the
    // value "b=c". Blanks stay on both sides, which makes "pK " a different key from "pK". An
    // empty value is allowed, an empty key is not.
    struct {
        const char* line;
        bool split;
        const char* key;
        const char* value;
    } cases[] = {
        {"pK=Last", true, "pK", "Last"},
        {"pK:Last", true, "pK", "Last"},
        {"url=a=b", true, "url", "a=b"},
        {"a:b=c", true, "a", "b=c"},
        {"pK = x", true, "pK ", " x"},
        {"k=", true, "k", ""},
        {"=", false, "", ""},
        {"noseparator", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string k, v;
        EXPECT_EQ(CServerFile::SplitKeyValue(c.line, k, v), c.split) << c.line;
        // After a refused split the two outputs are not checked, so callers should not rely on
        // their contents.
        if (c.split) {
            EXPECT_EQ(k, c.key);
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(ServerParamsFind, SectionsAndRepeatedSections) {
    const std::string body = "[A]\nx=1\n[B]\ny=2\n[A]\nz=3\n[A]\nw=4\n";
    std::string v;
    EXPECT_TRUE(CServerFile::FindServerFileValue(body, "A", "x", v));
    EXPECT_EQ(v, "1");
    // The search does not stop at the first [A]: "z" is found in the second one and "w" in the
    // third, which follows without an empty line.
    EXPECT_TRUE(CServerFile::FindServerFileValue(body, "A", "z", v));
    EXPECT_EQ(v, "3");
    EXPECT_TRUE(CServerFile::FindServerFileValue(body, "A", "w", v));
    EXPECT_EQ(v, "4");
    // "y" stands under [B], so for this lookup a new heading ends the section before it.
    // ApplyServerSections differs and runs on until an empty line.
    EXPECT_FALSE(CServerFile::FindServerFileValue(body, "A", "y", v));
    EXPECT_FALSE(CServerFile::FindServerFileValue(body, "a", "x", v));
    EXPECT_FALSE(CServerFile::FindServerFileValue("", "A", "x", v));
}

TEST(ServerParamsApply, AddsServersAndCorrectsBuiltins) {
    CLoaded l;
    Apply(l, kBody, false);
    // srvn1 names a built-in: nothing added; srvs0 needs the internet library.
    ASSERT_EQ(l.list.GetCount(), 14);
    // Without the internet library there are 13 built-in servers, at indexes 0 to 12, so the added
    // one lands at 13.
    const CServerInfo* local = l.list.GetServer(13);
    EXPECT_EQ(local->m_strName, "Local Quotes");
    EXPECT_EQ(local->m_nId, 40);
    EXPECT_EQ(local->m_nEnabled, 1);
    EXPECT_EQ(local->m_strUrl, "127.0.0.1");
    EXPECT_EQ(local->m_strPK, ">Last<");
    EXPECT_EQ(local->m_nPO, 2);
    EXPECT_EQ(l.list.FindServerByName("Secure Quotes"), -1);

    const CServerInfo* yahoo = l.list.GetServer(l.list.FindServerByName("Yahoo!"));
    EXPECT_EQ(yahoo->m_strUrl, "quotes.example");
    EXPECT_EQ(yahoo->m_cMsS, '\t');
    EXPECT_EQ(yahoo->m_strPK, ">Last Trade");  // "pK " is no key
    EXPECT_EQ(yahoo->m_nMms, 10);              // "MMS" is no key
    // Refused templates keep the built-in values.
    EXPECT_EQ(yahoo->m_strQ, "SYMBOLS=%s&detailed=t");
    EXPECT_EQ(yahoo->m_strMsf, "");
    EXPECT_EQ(yahoo->m_strUrlfN, "");
    EXPECT_EQ(l.status.size(), 4u);  // addurl3, q, Msf, urlfN

    // A section not ended by an empty line runs on into the next one.
    const CServerInfo* swiss = l.list.GetServer(l.list.FindServerByName("Swissquote"));
    const CServerInfo* apl = l.list.GetServer(l.list.FindServerByName("Security APL"));
    EXPECT_EQ(swiss->m_strUrl, "a=b");
    EXPECT_EQ(swiss->m_nMms, 7);
    // The line "Mms=7" stood under this server's heading but went to Swissquote, so this record
    // keeps its value of 1.
    EXPECT_EQ(apl->m_nMms, 1);

    EXPECT_EQ(l.state.m_strHistoryFormat, "http://hist.example/h?Symbol=%s&Period=%d");
    // Links keep the order of their numbers. The gap between addurl0 and addurl3 does not stop the
    // search, and the refused addurl3 does not stop it either.
    EXPECT_EQ(l.state.m_extraLinks, (std::vector<std::string>{"Home,http://home.example/",
                                                              "Site,https://site.example/"}));
    EXPECT_TRUE(l.state.m_bSectionsApplied);
}

TEST(ServerParamsApply, SecureServersWithTheInternetLibraryAndDefaults) {
    CLoaded l;
    Apply(l, kBody, true);
    // 15 built-in servers plus two from the file make 17. The srvn entry is placed before the srvs
    // entry.
    ASSERT_EQ(l.list.GetCount(), 17);
    EXPECT_EQ(l.list.GetServer(15)->m_strName, "Local Quotes");
    EXPECT_EQ(l.list.GetServer(16)->m_strName, "Secure Quotes");

    CLoaded empty;
    Apply(empty, "", false);
    EXPECT_EQ(empty.list.GetCount(), 13);
    EXPECT_EQ(empty.state.m_strHistoryFormat, CServerFile::DefaultHistoryFormat());
    // The flag says that the pass over the sections has run, not that it found any.
    EXPECT_TRUE(empty.state.m_bSectionsApplied);

    CLoaded badFormat;
    // Both placeholders are present but in reverse order. The symbol text must come before the
    // period number, as the arguments are matched by position, so the default format is used and
    // one status text is reported.
    Apply(badFormat, "[System]\ntradepbs=http://h/?%d&%s\n", false);
    EXPECT_EQ(badFormat.state.m_strHistoryFormat, CServerFile::DefaultHistoryFormat());
    EXPECT_EQ(badFormat.status.size(), 1u);
}

TEST(ServerParamsLoad, UserDirectoryFirstThenInstallAndReport) {
    CTempDir user, install;
    install.Write(kServerFileName, CServerFile::EncodeImage(kBody));
    CServerList list;
    InitServerList(list, false);
    CServerFileState state;
    CServerFile::LoadServerParameters({user.Path(), install.Path()}, list, false, state);
    EXPECT_TRUE(state.m_bLoaded);
    EXPECT_EQ(state.m_strPath, install.Path() + "/qvn.dat");
    EXPECT_EQ(list.GetCount(), 14);

    // A newer file in the user's directory wins; a corrupt one is passed over.
    user.Write(kServerFileName, "garbage!");
    CServerFileState again;
    CServerList list2;
    // This list has no built-in servers. That does not matter here, since the checks concern which
    // file was chosen.
    CServerFile::LoadServerParameters({user.Path(), install.Path()}, list2, false, again);
    EXPECT_EQ(again.m_strPath, install.Path() + "/qvn.dat");
    user.Write(kServerFileName, CServerFile::EncodeImage("[System]\nVersion=1190000\n"));
    CServerFileState third;
    CServerFile::LoadServerParameters({user.Path(), install.Path()}, list2, false, third);
    EXPECT_EQ(third.m_strPath, user.Path() + "/qvn.dat");
    EXPECT_EQ(third.m_nVersion, 1190000);

    CFakeFrame frame;
    CServerFile::ReportServerFileState(frame, third);
    // A loaded file causes no message. The same frame is used again below, so the count of one
    // there belongs to the failed load.
    EXPECT_TRUE(frame.m_questions.empty());
    CServerFileState none;
    CServerList list3;
    CServerFile::LoadServerParameters({"/nonexistent-dir"}, list3, false, none);
    EXPECT_FALSE(none.m_bLoaded);
    CServerFile::ReportServerFileState(frame, none);
    ASSERT_EQ(frame.m_questions.size(), 1u);
    EXPECT_EQ(frame.m_questions[0], LoadStringId(IDS_REQUIRED_FILES_ERROR));
}

TEST(ServerParamsLoad, LowVersionIsNotLoadedButStillApplied) {
    CTempDir dir;
    dir.Write(kServerFileName, CServerFile::EncodeImage(
                                   "[System]\nVersion=1187999\nsrvn0=Extra\n\n[Extra]\nid=30\n"));
    // The list starts without built-in servers, so its single entry can only come from the file.
    // The id 30 shows that the entry's section was applied too, although the load is reported as
    // failed.
    CServerList list;
    CServerFileState state;
    CServerFile::LoadServerParameters({dir.Path()}, list, false, state);
    EXPECT_FALSE(state.m_bLoaded);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetServer(0)->m_nId, 30);
}

}  // namespace
