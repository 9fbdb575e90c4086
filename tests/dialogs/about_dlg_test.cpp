/*
 * Checks the About dialog's fixed contents, the memory text and the rule for which links may be
 * opened. As in the dialog itself, a click on the link ends in the desktop's URL opening, which a
 * catcher object replaces here, so no browser starts.
 */
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include "dialogs/about_dlg.h"

namespace {

TEST(AboutDlg, ShowsCaptionVersionMemoryAndLink) {
    CAboutDlg dlg("2.5b3");
    EXPECT_EQ(dlg.windowTitle(), "About Quorvane");
    EXPECT_EQ(dlg.VersionLabel()->text(), "Quorvane v2.5b3");
    EXPECT_EQ(dlg.VersionLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(dlg.VersionLabel()->font().bold());
    EXPECT_EQ(dlg.VersionLabel()->font().pointSize(), 12);
    EXPECT_TRUE(dlg.SystemLabel()->text().startsWith("RAM: "));
    EXPECT_TRUE(dlg.SystemLabel()->text().endsWith(" KB"));
    EXPECT_TRUE(dlg.LinkLabel()->text().contains(CAboutDlg::ProductPageAddress()));
    EXPECT_TRUE(CAboutDlg::ProductPageAddress().startsWith("https://"));
    EXPECT_TRUE(dlg.OkButton()->isDefault());
    EXPECT_FALSE(dlg.findChild<QLabel*>("programIcon")->pixmap().isNull());
}

TEST(AboutDlg, MemoryTextIsKilobytes) {
    EXPECT_EQ(MemoryText(0), "RAM: 0 KB");
    // The division drops the remainder: 1023 bytes are 0 KB, and 8 << 30 bytes divided by 1024 are
    // 8388608 KB.
    EXPECT_EQ(MemoryText(1023), "RAM: 0 KB");
    EXPECT_EQ(MemoryText(8ull << 30), "RAM: 8388608 KB");
}

class CUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};

TEST(AboutDlg, OnlyWebAddressesAreOpened) {
    CUrlCatcher catcher;
    // The refused schemes get the handler as well, so a URL opened against the rule would show up
    // in the count instead of starting a program.
    for (const char* scheme : {"http", "https", "file", "mailto", "ftp"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
    EXPECT_TRUE(OpenWebAddress(QUrl("https://quorvane.example/")));
    // The scheme is accepted in capitals too, as QUrl turns it into lower case.
    EXPECT_TRUE(OpenWebAddress(QUrl("HTTP://quorvane.example/x")));
    EXPECT_FALSE(OpenWebAddress(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(OpenWebAddress(QUrl("mailto:a@b.example")));
    EXPECT_FALSE(OpenWebAddress(QUrl("ftp://quorvane.example/")));
    EXPECT_FALSE(OpenWebAddress(QUrl("quorvane.example")));
    CAboutDlg dlg("2.5b3");
    // Emitting the signal stands for a click on the link and adds the third URL, after the two
    // accepted above.
    emit dlg.LinkLabel()->linkActivated(CAboutDlg::ProductPageAddress());
    for (const char* scheme : {"http", "https", "file", "mailto", "ftp"})
        QDesktopServices::unsetUrlHandler(scheme);
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[2], QUrl(CAboutDlg::ProductPageAddress()));
}

}  // namespace

#include "about_dlg_test.moc"
