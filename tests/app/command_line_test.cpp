/*
 * Checks the command line in two stages: parsing words into switches, a document name and
 * requests, then laying the switches over stored settings. Both stages run from tables, each row
 * giving the arguments and the complete expected outcome, so an unwanted side effect on another
 * flag fails too. The apply tests first parse real arguments and hand the result on, which ties
 * the two stages together. Single tests cover help, version, unknown options and the argc/argv
 * form.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "document/settings.h"

namespace {

// The rows below fill this by position, so the five flags must stay in this order: a row ending in
// true, true, true, false, false means stop, dialup and lan.
struct CParseCase {
    std::vector<std::string> args;
    std::string file;  // document named, "" for none
    bool stop, dialup, lan, proxy, noproxy;
};

void PrintArgs(const std::vector<std::string>& args, std::ostream* os) {
    *os << "{";
    for (const auto& a : args)
        *os << " \"" << a << "\"";
    *os << " }";
}

// GoogleTest finds this overload through the namespace of the parameter type and prints the
// arguments of a failing row instead of its raw bytes. It has to stay in the same namespace as the
// struct.
void PrintTo(const CParseCase& c, std::ostream* os) {
    PrintArgs(c.args, os);
}

class CommandLineParse : public ::testing::TestWithParam<CParseCase> {};

TEST_P(CommandLineParse, SetsSwitchesAndDocument) {
    const CParseCase& c = GetParam();
    CLedgerwickCommandLineInfo info;
    EXPECT_TRUE(info.Parse(c.args));
    EXPECT_EQ(info.m_strFileName, c.file);
    // The command follows from the document alone: switches without a file name still start a new
    // document.
    EXPECT_EQ(info.m_nShellCommand, c.file.empty() ? CLedgerwickCommandLineInfo::FileNew
                                                   : CLedgerwickCommandLineInfo::FileOpen);
    EXPECT_EQ(info.m_bStop, c.stop);
    EXPECT_EQ(info.m_bDialup, c.dialup);
    EXPECT_EQ(info.m_bLan, c.lan);
    EXPECT_EQ(info.m_bProxy, c.proxy);
    EXPECT_EQ(info.m_bNoProxy, c.noproxy);
    EXPECT_FALSE(info.m_bHelpRequested);
    EXPECT_FALSE(info.m_bVersionRequested);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineParse,
    ::testing::Values(
        CParseCase{{}, "", false, false, false, false, false},
        CParseCase{{"-offline"}, "", true, false, false, false, false},
        CParseCase{{"/offline"}, "", true, false, false, false, false},
        CParseCase{{"-stop"}, "", true, false, false, false, false},
        CParseCase{{"/stop", "/dialup", "/lan"}, "", true, true, true, false, false},
        CParseCase{{"-proxy", "-noproxy"}, "", false, false, false, true, true},
        // Switch words are exact and case-sensitive.
        CParseCase{{"-Offline"}, "", false, false, false, false, false},
        CParseCase{{"-offline2", "-STOP"}, "", false, false, false, false, false},
        // "/word" other than a switch word is a path; an absolute path is a document.
        CParseCase{{"/Offline"}, "/Offline", false, false, false, false, false},
        CParseCase{
            {"/home/jo/stocks.stk"}, "/home/jo/stocks.stk", false, false, false, false, false},
        CParseCase{
            {"/lan/stocks.stk", "-lan"}, "/lan/stocks.stk", false, false, true, false, false},
        CParseCase{{"rel.stk", "-offline"}, "rel.stk", true, false, false, false, false},
        // The first document named wins.
        CParseCase{{"a.stk", "b.stk"}, "a.stk", false, false, false, false, false},
        // After "--" everything is a path, also what looks like a switch.
        CParseCase{{"--", "-stop"}, "-stop", false, false, false, false, false},
        CParseCase{{"-", "/", ""}, "", false, false, false, false, false}));

TEST(CommandLine, HelpAndVersionAreRequestsNotErrors) {
    CLedgerwickCommandLineInfo info;
    // Parsing goes on after a request: the document between the two options and the second option
    // are both still recorded.
    EXPECT_TRUE(info.Parse({"--version", "doc.stk", "--help"}));
    EXPECT_TRUE(info.m_bHelpRequested);
    EXPECT_TRUE(info.m_bVersionRequested);
    EXPECT_EQ(info.m_strFileName, "doc.stk");
}

TEST(CommandLine, UnknownDoubleDashOptionIsAnErrorNamingIt) {
    CLedgerwickCommandLineInfo info;
    // The switch words take one dash or a slash, so "--offline" is as unknown as "--bogus". The
    // error names the first of the two, and the stop flag stays unset.
    EXPECT_FALSE(info.Parse({"--offline", "--bogus"}));
    EXPECT_EQ(info.m_strError, "--offline");
    EXPECT_FALSE(info.m_bStop);
}

TEST(CommandLine, ArgvFormSkipsTheProgramName) {
    const char* argv[] = {"/usr/bin/quorvane", "-dialup", "x.stk"};
    CLedgerwickCommandLineInfo info;
    // The count of 3 includes the program name. That name is an absolute path here, so if it were
    // not skipped it would be taken as the document and win over "x.stk".
    EXPECT_TRUE(info.Parse(3, argv));
    EXPECT_TRUE(info.m_bDialup);
    EXPECT_EQ(info.m_strFileName, "x.stk");
}

TEST(CommandLine, UsageAndVersionTexts) {
    const std::string usage = CommandLineUsage("quorvane");
    // A reverse search limited to position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(usage.rfind("Usage: quorvane ", 0), 0u);
    for (const char* word :
         {"offline", "stop", "dialup", "lan", "proxy", "noproxy", "--help", "--version"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    EXPECT_EQ(CommandLineVersion("2.5b3"), "Quorvane 2.5b3\n");
}

// The before and after pairs are the stored dial-up and proxy settings around the call; stop is
// the value the call returns.
struct CApplyCase {
    std::vector<std::string> args;
    std::string proxyHost;
    int rasBefore, proxyBefore;
    int rasAfter, proxyAfter;
    bool stop;
};

void PrintTo(const CApplyCase& c, std::ostream* os) {
    PrintArgs(c.args, os);
    *os << " host \"" << c.proxyHost << "\"";
}

class CommandLineApply : public ::testing::TestWithParam<CApplyCase> {};

TEST_P(CommandLineApply, OverridesStoredSettings) {
    const CApplyCase& c = GetParam();
    CLedgerwickCommandLineInfo info;
    ASSERT_TRUE(info.Parse(c.args));
    CSettings settings;
    settings.m_strProxyHost = c.proxyHost;
    settings.m_nRasEnabled = c.rasBefore;
    settings.m_nProxyEnabled = c.proxyBefore;
    // Taken before the call, since the check below compares the setting with its own earlier value
    // rather than a fixed default.
    const int autoUpdate = settings.m_nAutoUpdate;
    EXPECT_EQ(ApplyCommandLineSwitches(info, settings), c.stop);
    EXPECT_EQ(settings.m_nRasEnabled, c.rasAfter);
    EXPECT_EQ(settings.m_nProxyEnabled, c.proxyAfter);
    // Stopping is for this run only: no stored setting changes for it.
    EXPECT_EQ(settings.m_nAutoUpdate, autoUpdate);
}

// The proxy rows depend on the host. With "-proxy -noproxy" and a host, the setting goes from 0 to
// 1, so "-proxy" wins; without a host "-proxy" has no effect and "-noproxy" takes it from 1 to 0.
// In the last row "-lan" clears dial-up, the proxy stays 1 and the call returns true.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineApply,
    ::testing::Values(CApplyCase{{}, "", 1, 1, 1, 1, false},
                      CApplyCase{{"-dialup"}, "", 0, 0, 1, 0, false},
                      CApplyCase{{"-lan"}, "", 1, 0, 0, 0, false},
                      CApplyCase{{"-lan", "-dialup"}, "", 0, 0, 1, 0, false},  // dialup wins
                      CApplyCase{{"-proxy"}, "proxy.example", 0, 0, 0, 1, false},
                      CApplyCase{{"-proxy"}, "", 0, 0, 0, 0, false},  // no host: nothing changes
                      CApplyCase{{"-proxy", "-noproxy"}, "", 0, 1, 0, 0, false},
                      CApplyCase{{"-proxy", "-noproxy"}, "proxy.example", 0, 0, 0, 1, false},
                      CApplyCase{{"-noproxy"}, "proxy.example", 0, 1, 0, 0, false},
                      CApplyCase{{"/offline"}, "", 1, 1, 1, 1, true},
                      CApplyCase{{"-stop", "-lan"}, "", 1, 1, 0, 1, true}));

}  // namespace
