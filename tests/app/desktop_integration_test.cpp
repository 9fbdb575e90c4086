/*
 * Installs the desktop entry, file type and icons into temporary directories and checks what lands
 * there. The fixture points the XDG variables at two fresh directories, one for the user and one
 * for the system, so the real desktop of the person running the tests is neither read nor changed.
 * The tests then prepare those directories differently, with nothing, an edited file, a system
 * copy or a blocked folder, and compare the returned lists of written and failed paths with the
 * files on disk.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/desktop_integration.h"

namespace {

// A file that cannot be opened reads as empty, so a check for non-empty content also proves that
// the file exists.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A user data directory of its own, and no system-wide data directories.
class DesktopIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid() && m_system.isValid());
        // The old values must be saved before the variables are replaced, as they belong to the
        // whole process and outlive the test.
        m_oldHome = qgetenv("XDG_DATA_HOME");
        m_oldDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_DIRS", m_system.path().toUtf8());
    }
    void TearDown() override {
        // A variable that was unset before comes back as an empty one; the XDG rules treat both
        // alike and use the default directory.
        qputenv("XDG_DATA_HOME", m_oldHome);
        qputenv("XDG_DATA_DIRS", m_oldDirs);
    }
    QString Home(const char* relative) const { return m_home.path() + '/' + relative; }

    // Each test has its own fixture object, so it starts with empty directories, which are deleted
    // with it.
    QTemporaryDir m_home, m_system;
    QByteArray m_oldHome, m_oldDirs;
};

TEST_F(DesktopIntegration, WritesEntryTypeAndIconsOnceForTheUserOnly) {
    const CDesktopIntegrationResult first = InstallDesktopIntegration(QString(), false);
    EXPECT_TRUE(first.failed.isEmpty());
    EXPECT_EQ(first.written.size(), 4);
    for (const char* file :
         {"applications/quorvane.desktop", "mime/packages/quorvane.xml",
          "icons/hicolor/scalable/apps/quorvane.svg",
          "icons/hicolor/scalable/mimetypes/application-x-quorvane-document.svg"}) {
        EXPECT_TRUE(first.written.contains(Home(file))) << file;
        EXPECT_FALSE(ReadAll(Home(file)).isEmpty()) << file;
    }
    const QByteArray entry = ReadAll(Home("applications/quorvane.desktop"));
    EXPECT_TRUE(entry.contains("MimeType=application/x-quorvane-document;"));
    EXPECT_TRUE(entry.contains("Exec=" + QCoreApplication::applicationFilePath().toUtf8() + " %f"));
    EXPECT_TRUE(ReadAll(Home("mime/packages/quorvane.xml")).contains("<glob pattern=\"*.stk\"/>"));
    EXPECT_TRUE(ReadAll(Home("icons/hicolor/scalable/apps/quorvane.svg")).startsWith("<svg"));

    // Only what is missing: an edited entry is the user's and stays.
    QFile edited(Home("applications/quorvane.desktop"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("[Desktop Entry]\nName=Mine\n");
    edited.close();
    // Now one of the four files is changed and another is gone; the second run may write the
    // missing one only.
    QFile::remove(Home("mime/packages/quorvane.xml"));
    const CDesktopIntegrationResult second = InstallDesktopIntegration(QString(), false);
    EXPECT_EQ(second.written, QStringList{Home("mime/packages/quorvane.xml")});
    EXPECT_EQ(ReadAll(Home("applications/quorvane.desktop")), "[Desktop Entry]\nName=Mine\n");
}

TEST_F(DesktopIntegration, SystemWideInstallIsNotShadowed) {
    // Opening a file for writing does not create its folder, so the folder has to be made first.
    QDir().mkpath(m_system.path() + "/applications");
    QFile system(m_system.path() + "/applications/quorvane.desktop");
    ASSERT_TRUE(system.open(QIODevice::WriteOnly));
    system.write("[Desktop Entry]\n");
    system.close();
    const CDesktopIntegrationResult r = InstallDesktopIntegration(QString(), false);
    EXPECT_FALSE(QFileInfo::exists(Home("applications/quorvane.desktop")));
    // The system copy replaces just the entry; the other three files are still written for the
    // user.
    EXPECT_EQ(r.written.size(), 3);
}

TEST_F(DesktopIntegration, UnwritableDirectoryIsReportedNotHidden) {
    // A file in the folder's place stops the folder from being created whatever rights the tests
    // run with, which permission bits would not do for root.
    QFile blocker(Home("applications"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const CDesktopIntegrationResult r = InstallDesktopIntegration(QString(), false);
    EXPECT_EQ(r.failed, QStringList{Home("applications/quorvane.desktop")});
    // One failure does not end the installation: the remaining three files are written.
    EXPECT_EQ(r.written.size(), 3);
}

TEST(DesktopEntry, QuotesTheProgramPathAndMatchesTheInstalledTemplate) {
    EXPECT_TRUE(DesktopEntryText("/opt/q/bin/quorvane").contains("Exec=/opt/q/bin/quorvane %f\n"));
    EXPECT_TRUE(DesktopEntryText("/home/jo/my apps/quorvane")
                    .contains("Exec=\"/home/jo/my apps/quorvane\" %f\n"));
    // Inside the quotes "$" needs a backslash, and the entry format needs that backslash doubled,
    // so the file holds two. "%" is doubled because a single one begins a field code such as %f.
    EXPECT_TRUE(DesktopEntryText("/a$b/100%/q").contains("Exec=\"/a\\\\$b/100%%/q\" %f\n"));

    QFile in(
        QDir::cleanPath(QStringLiteral(QVN_TEST_DATA "/../../data/desktop/quorvane.desktop.in")));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The generated text must equal the shipped template once its placeholder is filled in, so a
    // change to either one has to be made in the other as well.
    QString installed = QString::fromUtf8(in.readAll());
    installed.replace("@QVN_EXEC@", "/usr/bin/quorvane");
    EXPECT_EQ(DesktopEntryText("/usr/bin/quorvane"), installed);

    QFile mime(
        QDir::cleanPath(QStringLiteral(QVN_TEST_DATA "/../../data/desktop/quorvane-mime.xml")));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    EXPECT_EQ(MimePackageText(), QString::fromUtf8(mime.readAll()));
}

}  // namespace
