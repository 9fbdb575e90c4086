// The security list view offscreen: heading clicks and drags, the in-place editors
// and title tips.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "document/stock_fields.h"
#include "listviews/base_report_view.h"
#include "listviews/header_ctrl_ex.h"
#include "listviews/list_test_support.h"
#include "listviews/title_tip.h"

namespace {

// Opens the protected edit path the way a click on a selected row ends up there.
class CTestReportView : public CBaseReportView {
public:
    using CBaseReportView::CBaseReportView;
    bool EditLikeAClick(int row, int column) {
        return edit(model()->index(row, column), AllEditTriggers, nullptr);
    }
};

class ListViewTest : public ::testing::Test, public CListFixture {
protected:
    ListViewTest() {
        view.resize(700, 300);
        view.OnInitialUpdate();
        view.show();
        QApplication::setActiveWindow(&view);
        view.setFocus();
    }
    CSecurityListModel& Model() { return view.GetModel(); }
    CHeaderCtrlEx& Header() { return view.GetHeader(); }
    QPoint HeadingPoint(int section, int dx = 0) {
        return {Header().sectionViewportPosition(section) + Header().sectionSize(section) / 2 + dx,
                Header().height() / 2};
    }
    void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                   Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Press on one heading, move to a point, release there.
    void DragHeading(int section, QPoint to) {
        QWidget* w = Header().viewport();
        const QPoint from = HeadingPoint(section);
        SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // The first move past the threshold starts the drag, the next one aims it.
        SendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    QPoint CellPoint(int row, int column) {
        return view.visualRect(Model().index(row, column)).center();
    }
    void Hover(QPoint pos) {
        SendMouse(view.viewport(), QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
    }

    CRecordingHost host;
    CTestReportView view{doc, &host};
    QAbstractItemModelTester tester{&view.GetModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};
};

}  // namespace

TEST_F(ListViewTest, HeadingClickSortsReversesAndMovesTheArrow) {
    const int price = Model().GetListColumn(kFieldPrice);
    QTest::mouseClick(Header().viewport(), Qt::LeftButton, {}, HeadingPoint(price));
    EXPECT_EQ(Model().GetStock(0), xyz);  // price 0 first
    EXPECT_EQ(Header().GetSortColumn(), price);
    EXPECT_TRUE(Header().IsSortAscending());
    QTest::mouseClick(Header().viewport(), Qt::LeftButton, {}, HeadingPoint(price));
    EXPECT_EQ(Model().GetStock(0), cash);
    EXPECT_FALSE(Header().IsSortAscending());
    EXPECT_EQ(Model().GetCellText(Model().rowCount() - 1, 0), "=TOTAL");
    const int symbol = Model().GetListColumn(kFieldSymbol);
    QTest::mouseClick(Header().viewport(), Qt::LeftButton, {}, HeadingPoint(symbol));
    EXPECT_EQ(Header().GetSortColumn(), symbol);
    EXPECT_FALSE(Header().IsSortAscending());
}

TEST_F(ListViewTest, HeadingDragMovesTheProfileColumnButNeverTheFirst) {
    const std::vector<int> before = Model().GetColumnIds();
    // Five pixels is a click on the heading, six start a drag.
    DragHeading(2, HeadingPoint(2, 5));
    EXPECT_EQ(Model().GetColumnIds(), before);
    EXPECT_EQ(Header().GetSortColumn(), 2);  // the click sorted
    // Price (1) dragged onto the left half of Low (4): dropped before Low.
    const QPoint low(Header().sectionViewportPosition(4) + 3, Header().height() / 2);
    DragHeading(1, low);
    std::vector<int> moved = before;
    moved.erase(moved.begin() + 1);
    moved.insert(moved.begin() + 3, kFieldPrice);
    EXPECT_EQ(Model().GetColumnIds(), moved);
    EXPECT_EQ(doc.GetCurrentProfile()->GetListColumn(kFieldPrice), 3);
    EXPECT_EQ(Header().sectionSize(3), 75);
    EXPECT_EQ(Header().GetSortColumn(), Model().GetSortListColumn());
    // The first column stays first, whether dragged or dropped onto.
    DragHeading(0, HeadingPoint(3));
    DragHeading(3, QPoint(1, Header().height() / 2));
    EXPECT_EQ(Model().GetColumnIds(), moved);
}

TEST_F(ListViewTest, AResizedColumnKeepsItsWidthInTheProfile) {
    doc.SetModifiedFlag(false);
    const int price = Model().GetListColumn(kFieldPrice);
    Header().resizeSection(price, 99);
    const CColumnProfile* profile = doc.GetCurrentProfile();
    EXPECT_EQ(profile->GetColumn(profile->FindById(kFieldPrice))->m_nWidth, 99);
    EXPECT_TRUE(doc.IsModified());
    // A rebuild keeps it.
    doc.UpdateAllViews(nullptr, kHintRebuildAll);
    EXPECT_EQ(Header().sectionSize(price), 99);
}

TEST_F(ListViewTest, EditorRectanglesForNarrowAndWideColumns) {
    const int price = Model().GetListColumn(kFieldPrice);
    struct Case {
        int width, expected;
    } cases[] = {{30, 47}, {120, 117}};
    for (const Case& c : cases) {
        view.setColumnWidth(price, c.width);
        view.SetColumnToEdit(price);
        view.StartLabelEdit(0, false);
        ASSERT_NE(view.GetEditor(), nullptr);
        const QRect cell = view.visualRect(Model().index(0, price));
        EXPECT_EQ(view.GetEditorRect().left(), cell.left() + 4);
        EXPECT_EQ(view.GetEditorRect().width(), c.expected) << c.width;
        EXPECT_EQ(view.GetEditorRect().height(), cell.height());
        QTest::keyClick(view.GetEditor(), Qt::Key_Escape);
        EXPECT_EQ(view.GetEditor(), nullptr);
    }
    // The type list drops five rows below the cell and needs 10 pixels.
    CColumnProfile* profile = doc.GetCurrentProfile();
    profile->SetColumnVisible(profile->FindById(kFieldType), true);
    view.RebuildColumns();
    const int type = Model().GetListColumn(kFieldType);
    view.setColumnWidth(type, 40);
    EXPECT_TRUE(view.EditLikeAClick(0, type));
    auto* combo = qobject_cast<QComboBox*>(view.GetEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 8);
    EXPECT_EQ(combo->currentText(), "Stock");
    EXPECT_EQ(view.GetEditorRect().width(), 70);
    EXPECT_EQ(view.GetEditorRect().height(), 6 * view.rowHeight(0));
    combo->setCurrentIndex(5);  // Bond
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(ibm->m_nExplicitType, kTypeBond);
    // Picking an item from the open list commits it at once.
    ASSERT_TRUE(view.EditLikeAClick(0, type));
    combo = qobject_cast<QComboBox*>(view.GetEditor());
    combo->setCurrentIndex(7);
    emit combo->activated(7);
    EXPECT_EQ(view.GetEditor(), nullptr);
    EXPECT_EQ(ibm->m_nExplicitType, kTypeFuture);
    view.setColumnWidth(type, 9);
    EXPECT_EQ(view.ShowInPlaceList(0, type, {"a"}, 0), nullptr);
}

TEST_F(ListViewTest, TypingWidensTheEditorUpToTheListsEdge) {
    const int price = Model().GetListColumn(kFieldPrice);
    view.setColumnWidth(price, 60);
    ASSERT_TRUE(view.EditLikeAClick(0, price));
    QWidget* e = view.GetEditor();
    const int start = e->width();
    QTest::keyClicks(e, "1234567890123");
    EXPECT_GT(e->width(), start);
    QTest::keyClicks(e, QString(200, QLatin1Char('9')));
    EXPECT_EQ(e->x() + e->width(), view.viewport()->width());
    QTest::keyClick(e, Qt::Key_Escape);
}

TEST_F(ListViewTest, EscapeCancelsReturnAndFocusLossCommit) {
    const int price = Model().GetListColumn(kFieldPrice);
    const auto open = [&] {
        EXPECT_TRUE(view.EditLikeAClick(0, price));
        auto* e = qobject_cast<QLineEdit*>(view.GetEditor());
        EXPECT_NE(e, nullptr);
        EXPECT_TRUE(ibm->m_bRequestInProgress);
        EXPECT_FALSE(Model().IsSortingAllowed());
        EXPECT_EQ(Model().GetRowIcon(0).icon, kIconBusy);
        return e;
    };
    QLineEdit* e = open();
    EXPECT_EQ(e->text(), "120.5000");
    e->setText("99");
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 120.5);
    EXPECT_FALSE(ibm->m_bRequestInProgress);
    EXPECT_TRUE(Model().IsSortingAllowed());
    e = open();
    e->setText("99");
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 99);
    EXPECT_EQ(Model().GetCellText(0, price), "99.0000");
    EXPECT_EQ(Model().GetRowIcon(0).icon, kIconUp);
    // Clicking elsewhere (the header takes the focus) commits too.
    e = open();
    e->setText("98.5");
    QTest::mouseClick(Header().viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(view.GetEditor(), nullptr);
    EXPECT_DOUBLE_EQ(ibm->m_dPrice, 98.5);
    // F2 edits the current cell, here the symbol.
    view.setCurrentIndex(Model().index(Model().FindItemByData(msft), 0));
    QTest::keyClick(&view, Qt::Key_F2);
    e = qobject_cast<QLineEdit*>(view.GetEditor());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), "MSFT");
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_FALSE(msft->m_bRequestInProgress);
    // A cell that is not editable opens nothing and lifts the busy mark again.
    EXPECT_FALSE(view.EditLikeAClick(0, Model().GetListColumn(kFieldHigh)));
    EXPECT_FALSE(ibm->m_bRequestInProgress);
    EXPECT_TRUE(Model().IsSortingAllowed());
}

TEST_F(ListViewTest, SortAskedDuringAnEditWaitsAndTheEditorKeepsItsRow) {
    const int price = Model().GetListColumn(kFieldPrice);
    ASSERT_TRUE(view.EditLikeAClick(1, price));  // MSFT
    auto* e = qobject_cast<QLineEdit*>(view.GetEditor());
    doc.SetCurrentProfile(doc.GetCurrentProfile());
    Model().SetSortColumn(kFieldSymbol);
    EXPECT_TRUE(Model().IsResortPending());
    EXPECT_EQ(Model().GetStock(1), msft);
    // A row above the edited one goes away; the editor's row follows.
    doc.UpdateAllViews(nullptr, kHintRemove, ibm);
    e->setText("31");
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(msft->m_dPrice, 31);
    EXPECT_FALSE(Model().IsResortPending());
    EXPECT_EQ(Model().GetStock(0), cash);  // "@CASH" sorts first by symbol
}

TEST_F(ListViewTest, TitleTipOnlyForShortenedTextsAndNotRightAfterAHide) {
    qint64 now = 10000;
    view.GetTitleTip().SetClock([&now] { return now; });
    const int price = Model().GetListColumn(kFieldPrice);
    // Wide enough: no tip.
    Hover(CellPoint(0, price));
    EXPECT_FALSE(view.GetTitleTip().IsShown());
    view.setColumnWidth(price, 40);
    Hover(CellPoint(0, price));
    ASSERT_TRUE(view.GetTitleTip().IsShown());
    EXPECT_EQ(view.GetTitleTip().GetText(), "120.5000");
    const QRect cell = view.visualRect(Model().index(0, price));
    EXPECT_EQ(view.GetTitleTip().pos(),
              view.viewport()->mapToGlobal(cell.topLeft() + QPoint(4, 0)));
    // Moving off the cell hides it; it may come back at once.
    Hover(CellPoint(1, Model().GetListColumn(kFieldVolume)));
    EXPECT_FALSE(view.GetTitleTip().IsShown());
    Hover(CellPoint(0, price));
    EXPECT_TRUE(view.GetTitleTip().IsShown());
    // A click hides it and keeps it away for the double-click time.
    SendMouse(view.viewport(), QEvent::MouseButtonPress, CellPoint(0, price), Qt::LeftButton,
              Qt::LeftButton);
    SendMouse(view.viewport(), QEvent::MouseButtonRelease, CellPoint(0, price), Qt::LeftButton,
              Qt::NoButton);
    EXPECT_FALSE(view.GetTitleTip().IsShown());
    now += QApplication::doubleClickInterval();
    Hover(CellPoint(0, price));
    EXPECT_FALSE(view.GetTitleTip().IsShown());
    now += 1;
    Hover(CellPoint(0, price));
    EXPECT_TRUE(view.GetTitleTip().IsShown());
    // A key hides it too; a held button shows none.
    QTest::keyClick(&view, Qt::Key_Shift);
    EXPECT_FALSE(view.GetTitleTip().IsShown());
    now += 10000;
    SendMouse(view.viewport(), QEvent::MouseMove, CellPoint(0, price), Qt::NoButton,
              Qt::LeftButton);
    EXPECT_FALSE(view.GetTitleTip().IsShown());
}

TEST_F(ListViewTest, SettingsSwitchGridFullRowAndIconSet) {
    frame.m_settings.m_nViewGrid = 2;
    frame.m_settings.m_nViewFullRow = 0;
    frame.m_settings.m_nViewColorIcons = 0;
    view.ApplySettings();
    view.LoadStateIcons();
    EXPECT_TRUE(view.GetGridLines());
    EXPECT_TRUE(view.IsSolidGrid());
    EXPECT_FALSE(view.GetFullRowSel());
    EXPECT_FALSE(view.GetIconSet().IsColour());
    // Switching the arrows reloads only the arrows.
    EXPECT_EQ(view.GetIconSet().GetFullLoads(), 1);
    EXPECT_FALSE(view.GetIconSet().Image(kIconUp).isNull());
    frame.m_settings.m_nViewGrid = 1;
    view.ApplySettings();
    EXPECT_FALSE(view.IsSolidGrid());
    frame.m_settings.m_nViewFullRow = 1;
    frame.m_settings.m_nViewColorIcons = 1;
    view.ApplySettings();
    view.LoadStateIcons();
    msft->m_nDirection = 1;
    doc.UpdateAllViews(nullptr, kHintRow, msft);
    view.selectRow(1);
    view.setColumnWidth(1, 45);
    const QImage shot = view.grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

TEST_F(ListViewTest, SelectingOneRowTellsTheOtherViews) {
    struct CObserver : IDocObserver {
        void OnUpdate(IDocObserver*, uint32_t hint, const CHintObject& object) override {
            if (hint == kHintSelectionChanged)
                selected = HintStock(object);
        }
        CStockInfo* selected = nullptr;
    } observer;
    doc.AddObserver(&observer);
    view.selectRow(1);
    EXPECT_EQ(observer.selected, msft);
    doc.RemoveObserver(&observer);
}

TEST_F(ListViewTest, AnEditWhoseRowGoesAwayEndsWithoutTouchingTheSecurity) {
    const int price = Model().GetListColumn(kFieldPrice);
    // The category changes under the editor: IBM stays in the document, unmarked.
    ASSERT_TRUE(view.EditLikeAClick(2, price));  // T, not in "Tech"
    auto* e = qobject_cast<QLineEdit*>(view.GetEditor());
    e->setText("1");
    doc.SetCurrentCategory(100);
    doc.UpdateAllViews(nullptr, kHintCategoryChanged);
    EXPECT_EQ(view.GetEditor(), nullptr);
    EXPECT_FALSE(t->m_bRequestInProgress);
    EXPECT_DOUBLE_EQ(t->m_dPrice, 20);
    EXPECT_TRUE(Model().IsSortingAllowed());
    // The document is emptied under the editor (the securities are gone first).
    ASSERT_TRUE(view.EditLikeAClick(0, Model().GetListColumn(kFieldPrice)));
    doc.DeleteContents();
    doc.UpdateAllViews(nullptr, kHintRebuildAll);
    EXPECT_EQ(view.GetEditor(), nullptr);
    EXPECT_EQ(Model().rowCount(), 0);
    view.setFocus();
}

TEST_F(ListViewTest, GridLinesRunBelowEveryRowThatFitsButNeedRows) {
    frame.m_settings.m_nViewGrid = 2;
    view.ApplySettings();
    const QColor grid = view.palette().color(QPalette::Disabled, QPalette::Text);
    const int h = view.rowHeight(0);
    const int x = view.columnWidth(0) + 3;
    const auto at = [&](int y) { return view.viewport()->grab().toImage().pixelColor(x, y); };
    // Six rows, and lines further down where no row is.
    EXPECT_EQ(at(h), grid);
    EXPECT_EQ(at(10 * h), grid);
    EXPECT_NE(at(10 * h + h / 2), grid);
    // The vertical line at the first column's right edge.
    EXPECT_EQ(view.viewport()->grab().toImage().pixelColor(view.columnWidth(0), 10 * h + h / 2),
              grid);
    // An empty list keeps only the vertical lines.
    doc.DeleteContents();
    doc.UpdateAllViews(nullptr, kHintRebuildAll);
    EXPECT_NE(at(h), grid);
}
