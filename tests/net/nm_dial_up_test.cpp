// The NetworkManager dial-up service against a stand-in nmcli script that records
// its arguments and the secrets file it was given: what is run, that the password
// never reaches a command line, that the secrets file is owner-only and removed,
// and how nmcli's answers become dial events and error texts.
#include "quotes/net/nm_dial_up.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <utility>
#include <vector>

#include "quotes/net/nmcli_output.h"

namespace {

// Runs the dial-up service against a shell script that takes the place of nmcli. Tests steer the
// script by writing small files beside it, such as type, upexit, hold and slow, and read back what
// it recorded in args, mode, secrets and secretspath. The service's calls return at once. Their
// outcome comes later through the event sink or the change listener, so the tests wait for a
// number of events or changes before they look at results.
constexpr const char* kScript = R"(#!/bin/sh
D='@DIR@'
printf '%s\n' "$*" >> "$D/args"
# A slow NetworkManager: every query waits while "slow" exists.
case "$*" in *"connection up"*) ;; *) while [ -f "$D/slow" ]; do sleep 0.02; done ;; esac
case "$*" in
  *"show --active"*) cat "$D/active" ;;
  *"-g connection.type"*)
    if [ -f "$D/type" ]; then cat "$D/type"; else echo "Error: no such connection profile." >&2; exit 10; fi ;;
  *"-s -t -g"*) printf 'jo\nse\\:cret\n' ;;
  *"connection up"*)
    f=''
    while [ $# -gt 0 ]; do [ "$1" = passwd-file ] && f="$2"; shift; done
    if [ -n "$f" ]; then stat -c %a "$f" > "$D/mode"; cat "$f" > "$D/secrets"; echo "$f" > "$D/secretspath"; fi
    while [ -f "$D/hold" ]; do sleep 0.02; done
    code=$(cat "$D/upexit" 2>/dev/null || echo 0)
    [ "$code" = 0 ] || echo "Error: Connection activation failed: no carrier." >&2
    exit "$code" ;;
esac
exit 0
)";

class NmDialUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The script gets this test's own directory written into it, so its control and record
        // files are not shared with other tests.
        QString script = QString::fromLatin1(kScript).replace("@DIR@", m_dir.path());
        Write("nmcli", script.toUtf8());
        // The script is started as a program, so the file needs the execute permission.
        QFile::setPermissions(Path("nmcli"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
        // One connection is up and the other is still activating. The second name contains a
        // colon, which nmcli's terse output escapes with a backslash.
        Write("active", "Wired:activated\nMy\\:Modem:activating\n");
        Write("type", "gsm\n");
        m_dial = std::make_unique<CNmDialUp>(Path("nmcli"));
        m_dial->SetEventSink([this](uint32_t state, uint32_t error) {
            m_events.push_back({state, error});
        });
        m_dial->AddChangeListener([this] { ++m_changes; });
    }

    QString Path(const char* name) const { return m_dir.filePath(name); }
    // Replaces the whole file. Writing empty data still creates it, which is enough for hold and
    // slow, as the script tests only whether they exist.
    void Write(const char* name, const QByteArray& data) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    // A missing file reads as empty, so a test that looks for the absence of a text also passes if
    // the script has not run yet.
    QByteArray Read(const char* name) const {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CNmDialUp> m_dial;
    std::vector<std::pair<uint32_t, uint32_t>> m_events;
    int m_changes = 0;
};

TEST_F(NmDialUpTest, DialsWithThePasswordInAnOwnerOnlyFileThatIsRemovedAfterwards) {
    DialHandle h = 0;
    ASSERT_EQ(m_dial->Dial("Modem", "jo", "pa:ss word", h), 0u);
    EXPECT_NE(h, 0u);
    // The dial was accepted at once with 0, and its progress arrives as two events: first
    // connecting, then the result.
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), size_t(2), 5000);
    EXPECT_EQ(m_events[0], std::make_pair(uint32_t(kDialStateConnectDevice), 0u));
    EXPECT_EQ(m_events[1], std::make_pair(uint32_t(kDialStateConnected), 0u));

    const QByteArray args = Read("args");
    // The script records every command line in args, so this covers all the calls made for the
    // dial. The part before the space is enough to find the password.
    EXPECT_FALSE(args.contains("pa:ss")) << args.constData();
    EXPECT_TRUE(args.contains("connection modify --temporary id Modem gsm.username jo"));
    EXPECT_TRUE(args.contains("--wait 90 connection up id Modem passwd-file "));
    // The script copied the file while it still existed. The password stands as it is after the
    // first colon, so its own colon and space need no escape.
    EXPECT_EQ(Read("secrets"), "gsm.password:pa:ss word\n");
    EXPECT_EQ(Read("mode").trimmed(), "600");
    // There is no wait here, so the secrets file must already be gone when the connected event
    // arrives.
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(Read("secretspath").trimmed())));

    uint32_t state = 0;
    ASSERT_EQ(m_dial->GetConnectStatus(h, state), 0u);
    EXPECT_EQ(state, uint32_t(kDialStateConnected));
}

TEST_F(NmDialUpTest, FailedActivationBecomesADisconnectedEventWithNmclisWords) {
    // The script's "connection up" branch exits with this code and prints its error line, which
    // must reappear in brackets in the error text below.
    Write("upexit", "4");
    DialHandle h = 0;
    ASSERT_EQ(m_dial->Dial("Modem", "", "pw", h), 0u);
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), size_t(2), 5000);
    EXPECT_EQ(m_events[1],
              std::make_pair(uint32_t(kDialStateDisconnected), uint32_t(kDialErrorDevice)));
    std::string text;
    ASSERT_TRUE(m_dial->GetErrorString(kDialErrorDevice, text));
    EXPECT_EQ(text,
              "The dial-up connection could not be activated. (Error: Connection activation "
              "failed: no carrier.)");
    EXPECT_FALSE(Read("args").contains("modify"));  // no user name to set
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(Read("secretspath").trimmed())));
}

TEST_F(NmDialUpTest, HangUpDuringADialStopsItWithoutEvents) {
    Write("hold", "");
    DialHandle h = 0;
    ASSERT_EQ(m_dial->Dial("Modem", "", "pw", h), 0u);
    // The script writes this file just before it begins to wait on hold, so its presence means
    // that the activation is under way when HangUp is called.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Path("secretspath")), 5000);
    EXPECT_EQ(m_dial->HangUp(h), 0u);
    // HangUp returns before nmcli has been run, so the disconnect command and the removal of the
    // secrets file are both waited for.
    QTRY_VERIFY_WITH_TIMEOUT(Read("args").contains("connection down id Modem"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QString::fromUtf8(Read("secretspath").trimmed())),
                             5000);
    // Lets a script that is still waiting come to its end, then gives a late connected event time
    // to appear. The connecting event from before the hang-up is allowed.
    QFile::remove(Path("hold"));
    QTest::qWait(100);
    for (const auto& e : m_events)
        EXPECT_NE(e.first, uint32_t(kDialStateConnected));
}

TEST_F(NmDialUpTest, RefusesWhatCannotBeDialled) {
    DialHandle h = 0;
    // The secrets file holds one setting on each line, so a password with a line break would run
    // on into a second line. Both refusals here are immediate and send no event, as the count of
    // two below belongs to the last dial alone.
    EXPECT_EQ(m_dial->Dial("Modem", "jo", "line\nbreak", h), uint32_t(kDialErrorBadInput));
    EXPECT_EQ(m_dial->Dial("", "jo", "pw", h), uint32_t(kDialErrorCannotFindEntry));
    // An entry nmcli does not know ends the dial with its error, as an event.
    QFile::remove(Path("type"));
    ASSERT_EQ(m_dial->Dial("Gone", "jo", "pw", h), 0u);
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), size_t(2), 5000);
    EXPECT_EQ(m_events[1], std::make_pair(uint32_t(kDialStateDisconnected),
                                          uint32_t(kDialErrorCannotFindEntry)));
    EXPECT_FALSE(Read("args").contains("connection up"));
}

TEST_F(NmDialUpTest, ListsActiveConnectionsAndSavedCredentialsWhenNmcliHasAnswered) {
    std::vector<CDialConnection> connections;
    std::string user, password;
    // The first questions start nmcli and answer at once that the answer is coming.
    ASSERT_EQ(m_dial->EnumConnections(connections), uint32_t(kDialErrorPending));
    ASSERT_EQ(m_dial->GetEntryDialParams("Modem", user, password), uint32_t(kDialErrorPending));
    // Each of the two questions reports one change when its answer is in, and only then does
    // asking again return data.
    QTRY_COMPARE_WITH_TIMEOUT(m_changes, 2, 5000);

    ASSERT_EQ(m_dial->EnumConnections(connections), 0u);
    ASSERT_EQ(connections.size(), 2u);
    std::vector<std::string> names = {connections[0].m_strEntry, connections[1].m_strEntry};
    // The escaped colon is restored in the name, and the order differs from that of nmcli's lines,
    // where Wired comes first.
    EXPECT_EQ(names, (std::vector<std::string>{"My:Modem", "Wired"}));
    uint32_t state = 0;
    ASSERT_EQ(m_dial->GetConnectStatus(connections[0].m_handle, state), 0u);
    // The entry at index 0 is the modem, whose state "activating" is reported as still connecting.
    EXPECT_EQ(state, uint32_t(kDialStateConnectDevice));

    ASSERT_EQ(m_dial->GetEntryDialParams("Modem", user, password), 0u);
    EXPECT_EQ(user, "jo");
    EXPECT_EQ(password, "se:cret");
    EXPECT_TRUE(
        Read("args").contains("-s -t -g gsm.username,gsm.password connection show id Modem"));
    // The saved credentials are handed out once; the next question asks nmcli again.
    EXPECT_EQ(m_dial->GetEntryDialParams("Modem", user, password), uint32_t(kDialErrorPending));

    std::vector<std::string> entries;
    ASSERT_EQ(m_dial->EnumEntries(entries), uint32_t(kDialErrorPending));
    // Two changes were counted before. The repeated question for the credentials started a third
    // query, and the list of entries is the fourth.
    QTRY_COMPARE_WITH_TIMEOUT(m_changes, 4, 5000);
    ASSERT_EQ(m_dial->EnumEntries(entries), 0u);
}

TEST_F(NmDialUpTest, NoCallWaitsForASlowNetworkManager) {
    Write("slow", "");
    std::vector<CDialConnection> connections;
    std::string user, password;
    std::vector<std::string> entries;
    DialHandle h = 0;
    // nmcli is held inside every query: an answer that waited for it could not be
    // "pending".
    EXPECT_EQ(m_dial->EnumConnections(connections), uint32_t(kDialErrorPending));
    EXPECT_EQ(m_dial->EnumConnections(connections), uint32_t(kDialErrorPending));
    EXPECT_EQ(m_dial->GetEntryDialParams("Modem", user, password), uint32_t(kDialErrorPending));
    EXPECT_EQ(m_dial->EnumEntries(entries), uint32_t(kDialErrorPending));
    EXPECT_EQ(m_dial->Dial("Modem", "jo", "pw", h), 0u);
    // No query can have been answered while slow exists, so the listener has not been called.
    EXPECT_EQ(m_changes, 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), size_t(1), 5000);
    EXPECT_EQ(m_events[0].first, uint32_t(kDialStateConnectDevice));
    // The script lets "connection up" pass even while slow exists, so its absence shows that the
    // dial itself waits for an earlier query to be answered.
    EXPECT_FALSE(Read("args").contains("connection up"));

    QFile::remove(Path("slow"));
    QTRY_COMPARE_WITH_TIMEOUT(m_events.size(), size_t(2), 5000);
    EXPECT_EQ(m_events[1], std::make_pair(uint32_t(kDialStateConnected), 0u));
    // Three changes come from four questions: the two for active connections share one run, and
    // the credentials and the entries add one each.
    QTRY_COMPARE_WITH_TIMEOUT(m_changes, 3, 5000);
    // Asked twice while held, nmcli ran once for the list.
    EXPECT_EQ(Read("args").count("show --active"), 1);
}

TEST(NmDialUpAvailability, WithoutNmcliOnThePathDialUpIsUnavailable) {
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    // The program is looked up while the object is being built, so the empty path is needed only
    // around the constructor. The old value is put back at once, before any check, so that later
    // tests find their programs.
    qputenv("PATH", empty.path().toUtf8());
    CNmDialUp dial;
    qputenv("PATH", path);
    EXPECT_FALSE(dial.IsAvailable());
    std::vector<CDialConnection> connections;
    EXPECT_EQ(dial.EnumConnections(connections), uint32_t(kDialErrorUnavailable));
    DialHandle h = 0;
    EXPECT_EQ(dial.Dial("Modem", "jo", "pw", h), uint32_t(kDialErrorUnavailable));
}

TEST(NmcliTerseOutput, SplitsFieldsAndRemovesEscapes) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"Wired:activated", {"Wired", "activated"}},
        {"My\\:Modem:activating", {"My:Modem", "activating"}},
        {"back\\\\:x", {"back\\", "x"}},
        {"a::", {"a", "", ""}},
        {"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitNmcliTerseLine(c.line), c.fields) << c.line;
    EXPECT_EQ(UnescapeNmcliValue("se\\:c\\\\ret"), "se:c\\ret");
    // The CR before the newline and the empty line in the middle do not count as records, which
    // leaves a:b and c.
    EXPECT_EQ(ParseNmcliTerse("a:b\r\n\nc\n").size(), 2u);
}

}  // namespace
