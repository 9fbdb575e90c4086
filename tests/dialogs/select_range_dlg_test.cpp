// The Select dialog's order and preselection, OK enabling and results; the Define
// Range dialog's dates, 511 and disabled edits.
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/date_edit.h"
#include "dialogs/range_dlg.h"
#include "dialogs/select_dlg.h"
#include "document/doc_test_support.h"
#include "fakes/fake_frame.h"

namespace {

// Tests the list chooser and the date range dialog through the fields a caller sets before
// OnInitDialog() and reads after OnOK(). In the Select dialog m_nIndex works both ways: it names
// the line to preselect and then receives the chosen one, counted in displayed order, or -1 for
// none. Lines() reads that order back from the list widget. The range dialog returns m_tStart and
// m_tEnd, and on a refusal it stays open with a message in frame.m_questions.
QStringList Lines(const CSelectDlg& dlg) {
    QStringList lines;
    for (int i = 0; i < dlg.List()->count(); ++i)
        lines << dlg.List()->item(i)->text();
    return lines;
}

TEST(SelectDlg, NamedItemsSortedThenPlainItemsInOrder) {
    CSelectDlg dlg;
    dlg.m_namedItems = {{"@SAVINGS", nullptr}, {"@BROKER", nullptr}};
    dlg.m_plainItems = {"zeta", "alpha"};
    dlg.OnInitDialog();
    // Sorting applies to the named items alone; "zeta" stays ahead of "alpha" because plain items
    // keep the caller's order.
    EXPECT_EQ(Lines(dlg), (QStringList{"@BROKER", "@SAVINGS", "zeta", "alpha"}));
    EXPECT_EQ(dlg.List()->currentRow(), 0);
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    EXPECT_EQ(dlg.windowTitle(), "Select");
}

TEST(SelectDlg, PreselectionByIndexThenPresetTextThenFirstLine) {
    // A valid index wins over the preset, so {2, "a"} stays on row 2 although "apple" matches. The
    // preset matches the start of a line without regard to case and takes the first hit: "ch"
    // finds "cherry", not "Chestnut". No match, or an index past the end such as 9, falls back to
    // row 0.
    struct Case {
        int index;
        const char* preset;
        int row;
    } cases[] = {{2, "", 2},  {2, "a", 2},  {-1, "CH", 2}, {-1, "ch", 2},
                 {-1, "", 0}, {-1, "x", 0}, {9, "", 0}};
    for (const Case& c : cases) {
        CSelectDlg dlg;
        dlg.m_plainItems = {"apple", "banana", "cherry", "Chestnut"};
        dlg.m_nIndex = c.index;
        dlg.m_strPreset = c.preset;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.List()->currentRow(), c.row) << c.index << " " << c.preset;
    }
}

TEST(SelectDlg, OkFollowsTheSelectionAndReturnsLineAndText) {
    CSelectDlg dlg;
    dlg.m_plainItems = {"one", "two"};
    dlg.m_strCaption = "Choose Lot";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), "Choose Lot");
    // Clearing the selection leaves the current row where it was, so this shows that OK depends on
    // the selection and not on the current row.
    dlg.List()->clearSelection();
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.List()->setCurrentRow(1);
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nIndex, 1);
    EXPECT_EQ(dlg.m_strResult, "two");
}

TEST(SelectDlg, EmptyListAllowsOkWithNoChoice) {
    CSelectDlg dlg;
    // An index left over from the caller must not come back as a choice: with no lines, OnOK()
    // overwrites the 3 with -1.
    dlg.m_nIndex = 3;
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nIndex, -1);
    EXPECT_EQ(dlg.m_strResult, "");
}

TEST(SelectDlg, DoubleClickActsAsOk) {
    CSelectDlg dlg;
    dlg.m_plainItems = {"one", "two"};
    dlg.OnInitDialog();
    // The list has to be laid out before visualItemRect() gives a usable position. That position
    // is in viewport coordinates, so the clicks go to the viewport.
    dlg.show();
    QListWidgetItem* item = dlg.List()->item(1);
    const QRect r = dlg.List()->visualItemRect(item);
    // The item view reports a double click only on the item that was pressed before it, so a
    // single click goes first.
    QTest::mouseClick(dlg.List()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(dlg.List()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nIndex, 1);
}

class RangeDlgTest : public ::testing::Test {
protected:
    // Fixes today's date for the controls; its 10:00 must not appear in the dates returned.
    RangeDlgTest() { frame.m_tTick = Local(2024, 3, 15, 10); }
    CFakeFrame frame;
};

TEST_F(RangeDlgTest, TodayByDefaultAndEqualDatesAccepted) {
    CDateRangeDlg dlg(frame);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), "Define Range");
    EXPECT_EQ(dlg.StartEdit()->Text(), "3/15/2024");
    EXPECT_EQ(dlg.EndEdit()->Text(), "3/15/2024");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_tStart, Local(2024, 3, 15));
    EXPECT_EQ(dlg.m_tEnd, Local(2024, 3, 15));
    EXPECT_TRUE(frame.m_questions.empty());
}

TEST_F(RangeDlgTest, EndBeforeStartOrAnUnstorableDateGives511AndStaysOpen) {
    CDateRangeDlg dlg(frame);
    dlg.m_tStart = Local(2024, 3, 10);
    // One day before the start, the smallest range in the wrong order.
    dlg.m_tEnd = Local(2024, 3, 9);
    dlg.m_strCaption = "Define History Range";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), "Define History Range");
    dlg.open();
    dlg.OnOK();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(frame.m_questions.size(), 1u);
    EXPECT_EQ(frame.m_questions[0], "Invalid time value entered");
    // Puts the end back in order, so that the 1969 start is the only reason left for the second
    // refusal.
    dlg.EndEdit()->SetDate(2024, 3, 10);
    dlg.StartEdit()->SetDate(1969, 12, 31);  // a date a stored time cannot hold
    dlg.OnOK();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(frame.m_questions.size(), 2u);
    dlg.StartEdit()->SetDate(2024, 3, 1);
    dlg.OnOK();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.m_tStart, Local(2024, 3, 1));
}

TEST_F(RangeDlgTest, DisabledStartStillReturnsItsDate) {
    CDateRangeDlg dlg(frame);
    dlg.m_tStart = Local(2023, 3, 16);
    // Disabling only keeps the user from editing the start; OnOK() still reads the control.
    dlg.m_bStartEnabled = false;
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.StartEdit()->isEnabled());
    EXPECT_TRUE(dlg.EndEdit()->isEnabled());
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_tStart, Local(2023, 3, 16));
}

}  // namespace
