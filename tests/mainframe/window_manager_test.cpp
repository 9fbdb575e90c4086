// The main window under a real X server and window manager: Xvfb with icewm, whose
// task bar holds a system tray. The test starts both itself, runs the checks in a
// child copy of this test program on that display (the parent runs offscreen), and
// stops them again. Skipped, with the reason, only when no X server can start.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ledgerwick_app.h"
#include "document/ledgerwick_doc.h"
#include "document/stock_info.h"
#include "fakes/fake_dial_up.h"
#include "frame_fixture.h"
#include "viewlogic/command_ids.h"
#include "mainframe/command_table.h"
#include "mainframe/main_frame.h"
#include "platform/settings_store.h"

namespace {

// One parent test brings up a private display, then re-runs this executable with a filter for the
// child fixture and judges it by its exit code and by the summary text it prints. An environment
// variable splits the roles: the parent test skips when it is set and the child tests skip when it
// is not, so an ordinary run opens no windows on the user's desktop. The child tests drive a real
// main frame and compare what Qt believes with what xprop and xwininfo report from the X server.
// They poll, because the window manager acts some time after each request.
constexpr const char* kChildVariable = "QVN_WM_CHILD";

// Runs the event loop until `done` or `ms` have passed.
template <typename Pred>
bool WaitFor(Pred done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// The wait blocks for at most five seconds and the text comes back as xprop printed it. Callers
// search for a substring, not for an exact layout.
QString Xprop(WId window, const char* property) {
    QProcess p;
    p.start("xprop", {"-id", QString::number(window), property});
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Picks the one line of the xwininfo report that tells IsViewable from IsUnMapped. The result is
// empty when the report has no such line, for example when the id names no window.
QString MapState(WId window) {
    QProcess p;
    p.start("xwininfo", {"-id", QString::number(window)});
    p.waitForFinished(5000);
    for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n'))
        if (line.contains("Map State"))
            return line.trimmed();
    return {};
}

class CXServer {
public:
    // The window manager is a client of the X server, so it goes first. This also runs after a
    // Start that gave up halfway, because Stop ignores a process that is not running.
    ~CXServer() {
        Stop(m_wm);
        Stop(m_x);
    }
    // Xvfb on the first free display from :91, then icewm on it.
    bool Start(QString& why) {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        const QString icewm = QStandardPaths::findExecutable("icewm");
        if (xvfb.isEmpty() || icewm.isEmpty()) {
            why = "Xvfb or icewm is not installed";
            return false;
        }
        // A non-empty m_display ends the loop, so at most one server is left running. If :91 is
        // taken, :92 is tried, and so on up to :119.
        for (int n = 91; n < 120 && m_display.isEmpty(); ++n) {
            // Either trace marks the number as taken; a lock file left by a dead server is passed
            // over too.
            if (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QString("/tmp/.X%1-lock").arg(n)))
                continue;
            m_x.start(xvfb,
                      {QString(":%1").arg(n), "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
            // If the program itself cannot be launched, another display number would not help, so
            // the search ends here.
            if (!m_x.waitForStarted(5000))
                break;
            const QString socket = QString("/tmp/.X11-unix/X%1").arg(n);
            // A launched process does not accept clients yet; its socket file is the sign that it
            // does. The wait also ends when Xvfb exits early, and the second state check then
            // keeps a socket made by some other server from being taken for ours.
            if (WaitFor(
                    [&] {
                        return QFileInfo::exists(socket) || m_x.state() == QProcess::NotRunning;
                    },
                    10000) &&
                m_x.state() == QProcess::Running)
                m_display = QString(":%1").arg(n);
            else
                Stop(m_x);
        }
        if (m_display.isEmpty()) {
            why = "no X server could start";
            return false;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        m_wm.setProcessEnvironment(env);
        m_wm.start(icewm, {});
        return m_wm.waitForStarted(5000);
    }
    const QString& Display() const { return m_display; }

private:
    // Asks politely first, and kills the process only if it is still there after three seconds.
    static void Stop(QProcess& p) {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(3000)) {
            p.kill();
            p.waitForFinished(3000);
        }
    }
    QProcess m_x, m_wm;
    // Empty until a server is up, which also makes it the success flag of the search in Start.
    QString m_display;
};

}  // namespace

TEST(WindowManagerTest, TrayAlwaysOnTopAndUrgencyUnderIcewm) {
    if (std::getenv(kChildVariable) != nullptr)
        GTEST_SKIP() << "this is the child run";
    // Declared before the child process, so on an early return from a failed assertion the child
    // is destroyed before its display goes away.
    CXServer server;
    QString why;
    if (!server.Start(why))
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, "1");
    env.insert("DISPLAY", server.Display());
    // Overrides the offscreen platform that the parent runs with; without it the child would not
    // open windows on the X server.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    // Qt expects a runtime directory that only its owner can enter, which is how QTemporaryDir
    // creates this one.
    env.insert("XDG_RUNTIME_DIR", home.path());
    // Under the sanitizers: the desktop libraries that Qt's X11 platform loads (D-Bus)
    // keep allocations until exit; only the program's own leaks count.
    const QString suppressions = home.filePath("lsan.supp");
    {
        QFile file(suppressions);
        if (file.open(QIODevice::WriteOnly))
            file.write("leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libglib-2.0.so\n");
    }
    env.insert("LSAN_OPTIONS", "suppressions=" + suppressions + ":print_suppressions=0");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Resolving the link gives the path of the running binary, whatever the working directory or
    // the name it was started by.
    child.start(QFileInfo("/proc/self/exe").canonicalFilePath(),
                {"--gtest_filter=WindowManagerChild.*"});
    ASSERT_TRUE(child.waitForStarted(5000));
    // The result is kept and the output read before the assertion, so a run that hangs still shows
    // how far it got.
    const bool finished = child.waitForFinished(90000);
    const std::string output = child.readAll().toStdString();
    ASSERT_TRUE(finished) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    // Exit code 0 alone is not enough, since skipped tests also give it. The number is that of the
    // child tests below and must change with them.
    EXPECT_NE(output.find("[  PASSED  ] 2 tests"), std::string::npos) << output;
}

// The separate name gives these tests their own suite, which the parent's filter selects.
class WindowManagerChild : public FrameTest {};

TEST_F(WindowManagerChild, HidesToTheTrayComesBackStaysOnTopAndAsksForAttention) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside WindowManagerTest on its own X display";
    // icewm's tray comes up a moment after the window manager.
    ASSERT_TRUE(WaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000))
        << "icewm shows no system tray";
    m_store.WriteNumber(kSectionSettings, "systray", 1);
    m_store.WriteNumber(kSectionSettings, "alert_type", 1);
    CFrameEnvironment env = Env();
    env.m_bTrayAllowed = true;
    env.m_fnUrgency = nullptr;  // the real urgency hint
    CMainFrame frame(env);
    ASSERT_TRUE(frame.Create());
    frame.setGeometry(100, 100, 700, 450);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_NE(frame.TrayIcon(), nullptr);
    ASSERT_TRUE(frame.TrayIcon()->isVisible());
    // The same id is queried through hiding and showing, so the checks follow one native window.
    const WId id = frame.winId();

    // Minimising hides the window to the tray; a click on the icon brings it back.
    frame.showMinimized();
    // Qt's own flag may change before the X server has unmapped the window, so both are waited for
    // separately.
    ASSERT_TRUE(WaitFor([&] { return !frame.isVisible(); })) << "the window was not hidden";
    EXPECT_TRUE(WaitFor([&] { return MapState(id).contains("IsUnMapped"); }))
        << MapState(id).toStdString();
    frame.OnTrayClick();
    ASSERT_TRUE(WaitFor([&] { return frame.isVisible() && !frame.isMinimized(); }));
    EXPECT_TRUE(WaitFor([&] { return MapState(id).contains("IsViewable"); }))
        << MapState(id).toStdString();
    EXPECT_TRUE(Xprop(id, "WM_STATE").contains("Normal")) << Xprop(id, "WM_STATE").toStdString();

    // Always on top, and off again.
    frame.Commands().Execute(kCmdAlwaysOnTop);
    EXPECT_EQ(frame.GetSettings().m_nTopMost, 1);
    EXPECT_TRUE(WaitFor([&] { return Xprop(id, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"); }))
        << Xprop(id, "_NET_WM_STATE").toStdString();
    frame.Commands().Execute(kCmdAlwaysOnTop);
    EXPECT_TRUE(WaitFor([&] {
        return !Xprop(id, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE");
    })) << Xprop(id, "_NET_WM_STATE").toStdString();

    // A flashing alert sets the urgency hint while another window has the focus.
    QWidget other;
    other.setGeometry(300, 300, 200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    // The result is not checked; this only gives the focus time to move before the alert is
    // raised.
    WaitFor([&] { return !frame.isActiveWindow(); }, 3000);
    CLedgerwickDoc& doc = frame.GetDocument();
    CStockInfo* stock = doc.GetSymbol(doc.AddSymbol("IBM"));
    // Alert flag and pending count are raised by hand, so the flash needs no quote to trigger it.
    stock->m_bAlertActive = true;
    frame.ChangePendingAlerts(+1);
    // xprop spells the hint out in words, so a part of the word is matched without regard to case.
    EXPECT_TRUE(WaitFor([&] {
        return Xprop(id, "WM_HINTS").contains("urgen", Qt::CaseInsensitive);
    })) << Xprop(id, "WM_HINTS").toStdString();
    // Acknowledged, the flash ends.
    frame.AcknowledgeAlert(stock);
    EXPECT_TRUE(WaitFor([&] {
        return !Xprop(id, "WM_HINTS").contains("urgen", Qt::CaseInsensitive);
    })) << Xprop(id, "WM_HINTS").toStdString();
    EXPECT_FALSE(frame.IsTrayAlertIcon());
}

TEST_F(WindowManagerChild, AProgramLeftMinimisedStartsInTheTray) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside WindowManagerTest on its own X display";
    ASSERT_TRUE(WaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000))
        << "icewm shows no system tray";
    m_store.WriteNumber(kSectionSettings, "systray", 1);
    m_store.WriteNumber(kSectionSettings, "wp.showCmd", 2);  // minimised
    // The stored corners give a width of 650 - 50 = 600 and a height of 460 - 60 = 400, the size
    // expected at the end.
    m_store.WriteNumber(kSectionSettings, "wp.left", 50);
    m_store.WriteNumber(kSectionSettings, "wp.top", 60);
    m_store.WriteNumber(kSectionSettings, "wp.right", 650);
    m_store.WriteNumber(kSectionSettings, "wp.bottom", 460);
    CFrameEnvironment env = Env();
    env.m_bTrayAllowed = true;
    CLedgerwickApp app(env);
    app.m_bStartupDialogs = false;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame& frame = *app.GetMainFrame();
    ASSERT_NE(frame.TrayIcon(), nullptr);
    // Nothing here minimises the frame, so its being hidden comes from the stored show state
    // alone.
    EXPECT_TRUE(WaitFor([&] { return !frame.isVisible(); }));
    // The tray brings it back at its place.
    frame.OnTrayClick();
    ASSERT_TRUE(WaitFor([&] { return frame.isVisible() && !frame.isMinimized(); }));
    EXPECT_EQ(frame.geometry().size(), QSize(600, 400));
}
