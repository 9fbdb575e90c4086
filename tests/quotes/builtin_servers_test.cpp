// The built-in quote-server records and the server list that holds them.
#include <gtest/gtest.h>

#include <string>

#include "quotes/builtin_servers.h"
#include "quotes/server_list.h"

namespace {

// Reads the built-in quote-server records and tests the list that holds them. Builtin makes one
// record by id, and the value table compares chosen members through the same key table that maps
// key names to members. The list tests fill a CServerList with InitServerList and then look up,
// add, move and choose servers. Ids and positions agree only while the list is complete and in its
// first order, so the tests keep the two apart.
CServerInfo Builtin(int32_t id) {
    CServerInfo s;
    EXPECT_TRUE(BuildBuiltinServer(id, s));
    return s;
}

// One expected value, addressed by record id and key name. A row for a text member needs a
// non-null text, and an empty string there means that the member must be empty. Characters are
// stored in number as their code.
struct CValueCase {
    int32_t id;
    const char* key;
    const char* text;  // expected text member, or null
    int32_t number;    // expected integer or char member otherwise
};

// A few distinctive values of every record, read back through the key table so that
// a record wired to the wrong member shows here.
const CValueCase kCases[] = {
    {0, "q", "TICKER=%s", 0},
    {0, "Msf", "quote%d=%s", 0},
    {0, "MsK", "/cgi-bin/getquote.exe?TICKER=%s\"", 0},
    {0, "MvVO", nullptr, 10},
    {0, "asHSC", nullptr, 'x'},
    {0, "optR", nullptr, '.'},
    {0, "urlfS", nullptr, 0},
    {0, "LiDF", nullptr, 1},
    {1, "cK", "Change", 0},  // reset keyword ...
    {1, "cO", nullptr, 2},   // ... at offset 2
    {1, "ltO", nullptr, -4},
    {1, "LnO", nullptr, 6},
    {2, "vM", nullptr, 1000},
    {2, "exO", nullptr, -3},
    {2, "Lex", "universe=%s", 0},
    {3, "MsK", ":%s)", 0},
    {3, "ltsO", nullptr, -6},
    {3, "dbeK", "server is currently very busy", 0},
    {4, "Mms", nullptr, 20},
    {4, "MsfA", "ACTION=GET&quotename=", 0},
    {4, "cgiOC", "", 0},
    {4, "mK", "Yield", 0},
    {4, "mO", nullptr, 0},
    {4, "urlfS", nullptr, 1},
    {4, "cookRR", nullptr, 1},
    {4, "pK", ">Last Sale<", 0},  // inherited from record 0
    {5, "qBL", "TYPE=%c", 0},
    {5, "qL", "SM.OI...", 0},
    {5, "LnSC", nullptr, '>'},
    {5, "Lsp", nullptr, 1},
    {6, "optR", nullptr, '+'},
    {6, "cO", nullptr, 6},
    {6, "ylHSC", nullptr, '-'},
    {6, "nK", ">Mutual Fund Quotes<", 0},
    {7, "cC", nullptr, 0},
    {7, "cpSC", nullptr, '('},
    {7, "nO", nullptr, 7},
    {7, "rrep", nullptr, 1},
    {7, "LnO", nullptr, -2},
    {8, "nO", nullptr, 2},
    {8, "nSC", nullptr, '>'},
    {8, "mO", nullptr, 2},
    {8, "mSC", nullptr, '>'},
    {8, "MscK", "See ticker symbol", 0},
    {8, "exK", "</strong> (", 0},
    {8, "yO", nullptr, 1},
    {8, "LiT", nullptr, '&'},
    {8, "LiDL", nullptr, 1},
    {9, "qL", "SFMOI...", 0},
    {9, "yhHSC", nullptr, ';'},
    {9, "LiK", "<option value=\"", 0},
    {9, "LiSU", nullptr, '^'},
    {10, "ltO", nullptr, 6},
    {10, "snHR", nullptr, 1},
    {10, "Lcgi", "", 0},
    {11, "MsKS", nullptr, '*'},
    {11, "MnfK", "/lookup?search=%s", 0},
    {11, "eD", nullptr, 1},
    {11, "LiDL", nullptr, 0},
    {11, "MscO", nullptr, 1},  // inherited from record 8
    {12, "secL", "ilogin.x=24&ilogin.y=24", 0},
    {12, "MsS", nullptr, ','},
    {12, "MsK", "<TR><TD NOWRAP ALIGN=center><FONT SIZE=-1><B>%s", 0},
    {12, "vO", nullptr, 7},
    {13, "sec", nullptr, 1},
    {13, "indR", nullptr, '@'},
    {13, "Msf", "Symbol0%d=%s", 0},
    {13, "MreqT", nullptr, 1},
    {13, "LiK", "SYMBOL   COMPANY NAME", 0},
    {13, "LsW", nullptr, 9},
    {14, "asM", nullptr, 1000},
    {14, "thHS", nullptr, 2},
    {14, "MreqT", nullptr, -1},
    {14, "Lt", nullptr, 2},
    {14, "LexA", nullptr, 1},
};

TEST(BuiltinServers, DistinctiveValuesOfEveryRecord) {
    for (const auto& c : kCases) {
        const CServerInfo s = Builtin(c.id);
        const int index = CServerInfo::FindKey(c.key);
        // The check stops the test before the cast below, where a negative index would become a
        // huge one.
        ASSERT_GE(index, 0) << c.key;
        // Each table entry holds pointers to members, and the one that is set tells the type of
        // the value. Applying it to s reads the member that the key is wired to.
        const auto& k = CServerInfo::GetKeyTable()[static_cast<size_t>(index)];
        const std::string where = "record " + std::to_string(c.id) + " " + c.key;
        // The row decides whether text is compared, and the table entry then decides between
        // integer and character. For {0, "asHSC", nullptr, 'x'} the entry has no integer pointer,
        // so the number is cast back to char and compared with 'x'.
        if (c.text)
            EXPECT_EQ(s.*k.text, c.text) << where;
        else if (k.integer)
            EXPECT_EQ(s.*k.integer, c.number) << where;
        else
            EXPECT_EQ(s.*k.ch, static_cast<char>(c.number)) << where;
    }
}

TEST(BuiltinServers, EveryRecordHasItsIdNamePagingAndNoHost) {
    for (int32_t id = 0; id < kBuiltinServerCount; ++id) {
        const CServerInfo s = Builtin(id);
        EXPECT_EQ(s.m_nId, id);
        EXPECT_FALSE(s.m_strName.empty());
        // The paging texts are the same in all records, whatever the layout of the server's own
        // pages.
        EXPECT_EQ(s.m_strLnxK, "[Next]");
        EXPECT_EQ(s.m_strLpruK, "namelook.exe?TICKER=");
        EXPECT_EQ(s.m_strLpruT, "\"");
        // Built-in records carry no address, although they start out enabled.
        EXPECT_EQ(s.m_strUrl, "");
        EXPECT_EQ(s.m_nEnabled, 1);
    }
    EXPECT_EQ(Builtin(8).m_strName, "Yahoo!");
    EXPECT_EQ(Builtin(11).m_strName, "Yahoo! UK");
    EXPECT_EQ(Builtin(2).m_nExchangeChoice, 1);
    EXPECT_EQ(Builtin(8).m_nExchangeChoice, 0);
    CServerInfo s;
    // Ids run from 0 to 14, so 15 is the first one that must be refused.
    EXPECT_FALSE(BuildBuiltinServer(15, s));
}

TEST(BuiltinServers, SecureRecordsNeedTheInternetLibrary) {
    CServerList without;
    InitServerList(without, false);
    // Records 12 and 13 are left out of the 15. Id 14 therefore moves up to position 12, and from
    // there on a position can no longer be used as an id.
    ASSERT_EQ(without.GetCount(), 13);
    EXPECT_EQ(without.FindServerById(12), -1);
    EXPECT_EQ(without.FindServerById(13), -1);
    EXPECT_EQ(without.GetServer(12)->m_nId, 14);
    CServerList with;
    InitServerList(with, true);
    ASSERT_EQ(with.GetCount(), 15);
    // With all records present each id equals its position, which the list tests below rely on.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(with.GetServer(i)->m_nId, i);
}

TEST(ServerList, LookupsAddAndMove) {
    CServerList list;
    InitServerList(list, true);
    EXPECT_EQ(list.FindServerByName("Yahoo!"), 8);
    // Names are compared with case, so a different first letter finds nothing.
    EXPECT_EQ(list.FindServerByName("yahoo!"), -1);
    EXPECT_EQ(list.GetServer(-1), nullptr);
    EXPECT_EQ(list.GetServer(15), nullptr);

    CServerInfo dup;
    // This name already belongs to a built-in record. The add is refused with -1 and the count
    // stays as it was.
    dup.m_strName = "Swissquote";
    EXPECT_EQ(list.AddServer(dup), -1);
    EXPECT_EQ(list.GetCount(), 15);
    CServerInfo extra;
    extra.m_strName = "Extra";
    // The result is the position of the new entry, which goes to the end: 15 entries filled
    // positions 0 to 14.
    EXPECT_EQ(list.AddServer(extra), 15);
    EXPECT_NE(list.GetServer(15), &extra);  // the list holds its own copy

    CServerInfo* yahoo = list.GetServer(8);
    // The entry keeps its address when it moves, so a pointer taken before the call still leads to
    // the same server.
    list.MoveServer(0, yahoo);
    EXPECT_EQ(list.GetServer(0), yahoo);
    EXPECT_EQ(list.GetServer(8)->m_nId, 0);  // swapped, not shifted
    // A position outside the list or a pointer that is not one of its entries changes nothing.
    // &extra counts as foreign even though a copy of it was added above.
    list.MoveServer(99, yahoo);
    list.MoveServer(-1, yahoo);
    list.MoveServer(3, &extra);  // not in the list
    EXPECT_EQ(list.GetServer(0), yahoo);
    EXPECT_EQ(list.GetServer(3)->m_nId, 3);
}

TEST(ServerList, ChooseServerFallsBackToFirstEnabled) {
    CServerList list;
    // Without the secure records id 13 is missing, which gives the test an unknown id to ask for.
    InitServerList(list, false);
    EXPECT_EQ(list.ChooseServer(8), 8);
    list.GetServer(list.FindServerById(8))->m_nEnabled = 0;
    // Server 8 is present but switched off, so the choice goes to the first enabled entry and not
    // to its neighbour.
    EXPECT_EQ(list.ChooseServer(8), 0);
    EXPECT_EQ(list.ChooseServer(13), 0);  // not in the list
    list.GetServer(0)->m_nEnabled = 0;
    // With position 0 switched off as well, the search moves on to position 1.
    EXPECT_EQ(list.ChooseServer(13), 1);
    for (int i = 0; i < list.GetCount(); ++i)
        list.GetServer(i)->m_nEnabled = 0;
    // When no server is enabled there is nothing to fall back to, and callers must be ready for
    // -1.
    EXPECT_EQ(list.ChooseServer(8), -1);
}

}  // namespace
