/*
 * Opens the tip dialog on a small tips file, on a missing one and on its default file, and reads
 * what the widgets show. The settings store lives in memory and outlasts the dialog, so the first
 * test can close one dialog and let a second take up the stored check box and place.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

#include <gtest/gtest.h>

#include "dialogs/tip_of_day_dlg.h"
#include "document/string_table.h"
#include "platform/settings_store.h"

namespace {

TEST(TipOfDayDlg, ShowsTipsInTurnAndKeepsTheCheckBoxAndPlace) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("tips.txt").toStdString();
    // The line starting with ';' and the CR of the line endings must not reach the label, so the
    // first text shown is exactly "First tip.".
    std::ofstream(path, std::ios::binary) << "; tips\r\nFirst tip.\r\nSecond tip.\r\n";
    CMemorySettingsStore store;
    {
        CTipOfDayDlg dlg(store, nullptr, path);
        EXPECT_EQ(dlg.windowTitle(), "Tip of the Day");
        EXPECT_EQ(dlg.StartupCheck()->text(), "&Show Tips on Startup");
        EXPECT_EQ(dlg.NextButton()->text(), "&Next Tip");
        EXPECT_EQ(dlg.CloseButton()->text(), "&Close");
        EXPECT_EQ(dlg.findChild<QLabel*>("heading")->text(), "Did you know...");
        EXPECT_FALSE(dlg.findChild<QLabel*>("bulb")->pixmap().isNull());
        EXPECT_EQ(dlg.TipLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(dlg.TipLabel()->text(), "First tip.");
        EXPECT_TRUE(dlg.StartupCheck()->isChecked());
        EXPECT_TRUE(dlg.NextButton()->isEnabled());
        QTest::mouseClick(dlg.NextButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.TipLabel()->text(), "Second tip.");
        dlg.StartupCheck()->setChecked(false);
        QTest::mouseClick(dlg.CloseButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // The default of -1 tells a missing value from a stored one. A cleared box is stored as 1, so
    // GetShowAtStartup answers false in the next dialog.
    EXPECT_EQ(store.ReadInt(kSectionTip, "StartUp", -1), 1);
    CTipOfDayDlg again(store, nullptr, path);
    EXPECT_FALSE(again.GetShowAtStartup());
    EXPECT_EQ(again.TipLabel()->text(), "First tip.");  // wrapped after the last one
}

TEST(TipOfDayDlg, MissingFileSaysSoAndDisablesNextTip) {
    CMemorySettingsStore store;
    CTipOfDayDlg dlg(store, nullptr, "/nonexistent/tips.txt");
    EXPECT_EQ(dlg.TipLabel()->text(), LoadStringId(IDS_TIPS_FILE_MISSING));
    EXPECT_FALSE(dlg.NextButton()->isEnabled());
}

TEST(TipOfDayDlg, ShippedTipsFileIsFoundAndHasTips) {
    CMemorySettingsStore store;
    CTipOfDayDlg dlg(store);
    EXPECT_TRUE(dlg.NextButton()->isEnabled()) << CTipOfDayDlg::DefaultTipsPath();
    // Forty steps may wrap round the file, so a tip seen before is skipped and the final count is
    // of distinct tips.
    QStringList seen;
    for (int i = 0; i < 40; ++i) {
        const QString tip = dlg.TipLabel()->text();
        EXPECT_FALSE(tip.isEmpty());
        if (!seen.contains(tip))
            seen.push_back(tip);
        dlg.OnNextTip();
    }
    EXPECT_GE(seen.size(), 12);
}

}  // namespace
