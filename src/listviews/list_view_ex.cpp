/*
 * Extends a table view with its own in-place editing, grid, focus frame and title tips. An edit
 * starts in edit(), which calls the OnBeginLabelEdit hook; EditSubLabel and ShowInPlaceList note
 * the wanted editor in m_pending and go back through the base class's edit, during which
 * CreateEditor builds it. The edit ends either in EditorFinished, which hands a result to
 * OnEndLabelEdit, or in AbandonEdit, which reports only to OnEditAbandoned. m_pEditor, m_pEditData
 * and m_editIndex describe the open editor, and both endings clear them before they call a hook.
 */
#include "listviews/list_view_ex.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include "listviews/list_icons.h"
#include "listviews/list_item_delegate.h"
#include "listviews/security_list_model.h"
#include "listviews/title_tip.h"
#include "viewlogic/list_geometry.h"

CListViewEx::CListViewEx(QWidget* parent)
    : QTableView(parent), m_pDelegate(new CListItemDelegate(this)) {
    // A child of the viewport, so the tip shares the coordinates of the cell rectangles and shows
    // up in the viewport's childAt.
    m_pTip = new CTitleTip(viewport());
    m_pTip->hide();
    setItemDelegate(m_pDelegate);
    // Qt's own grid stays off because PaintGrid draws the lines.
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A click on a cell of a selected row edits it; F2 edits the current cell, so
    // editing needs no mouse.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Without tracking, moves arrive only while a button is down, and the title tips need those
    // with none.
    setMouseTracking(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row gets the same height, 17 for a font 13 high, and the user cannot change it.
    // PaintGrid relies on this when it spaces its lines.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setTextElideMode(Qt::ElideNone);
    // Scrolling takes the focus first, so an open editor ends its edit.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QScrollBar::sliderPressed, this, &CListViewEx::TakeFocusForScroll);
        connect(bar, &QScrollBar::actionTriggered, this, &CListViewEx::TakeFocusForScroll);
    }
}

CListViewEx::~CListViewEx() = default;

// Acts only while an editor is open and the list itself lacks the focus; otherwise scrolling
// leaves the focus where it is.
void CListViewEx::TakeFocusForScroll() {
    if (!hasFocus() && m_pEditor)
        setFocus(Qt::OtherFocusReason);
}

// Returns whether the setting changed; setting the same value again repaints nothing.
bool CListViewEx::SetFullRowSel(bool on) {
    if (on == m_bFullRow)
        return false;
    m_bFullRow = on;
    viewport()->update();
    return true;
}

void CListViewEx::SetGridLines(bool on, bool solid) {
    m_bGrid = on;
    m_bSolidGrid = solid;
    viewport()->update();
}

// Passing null takes the icons away and gives their space in the first column back to the text, as
// LabelRect and GetSmallImageWidth test this pointer.
void CListViewEx::SetIcons(const CListIcons* icons) {
    m_pIcons = icons;
    viewport()->update();
}

int CListViewEx::GetSmallImageWidth() const {
    return m_pIcons != nullptr ? CListIcons::kSize : 0;
}

// The part of a first-column cell right of the icon: with icons 16 wide, a cell that starts at 100
// has its label from 118. The right edge stays put.
QRect CListViewEx::LabelRect(const QRect& cell) const {
    if (m_pIcons == nullptr)
        return cell;
    return cell.adjusted(2 + CListIcons::kSize, 0, 0, 0);
}

// Takes viewport coordinates. Off the cells it returns -1 and sets the column to 0, so a caller
// must test the row before it uses the column.
int CListViewEx::HitTestEx(const QPoint& pos, int* column) const {
    if (column)
        *column = 0;
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return -1;
    if (column)
        *column = index.column();
    return index.row();
}

// On a miss it returns -1 and leaves both outputs as they were.
int CListViewEx::CellRectFromPoint(const QPoint& pos, QRect* rect, int* column) const {
    int c = 0;
    const int row = HitTestEx(pos, &c);
    if (row < 0 || model() == nullptr)
        return -1;
    if (rect) {
        QRect r = visualRect(model()->index(row, c));
        // Cut to the visible part: in a viewport 300 wide, a cell from 250 to 349 ends at 299, so
        // the tip code works with the width the user can see.
        r.setRight(std::min(r.right(), viewport()->width() - 1));
        *rect = r;
    }
    if (column)
        *column = c;
    return row;
}

// Measures whole prefixes instead of adding up characters, so kerning is counted. If 4 characters
// of "Dividend" may stay, the result is "Divi..."; a text that fits comes back unchanged.
QString CListViewEx::MakeShortString(const QFontMetrics& metrics, const QString& text, int width,
                                     int margin) {
    const auto prefix = [&](int n) { return metrics.horizontalAdvance(text.left(n)); };
    static const QString kEllipsis = QStringLiteral("...");
    const int n = ShortenedLength(static_cast<int>(text.size()), prefix,
                                  metrics.horizontalAdvance(kEllipsis), width, margin);
    if (n == text.size())
        return text;
    return text.left(n) + kEllipsis;
}

// Repaints the whole viewport, which also draws or removes the focus frame when the focus changes.
void CListViewEx::RepaintSelectedItems() {
    viewport()->update();
}

// ---- Editors ------------------------------------------------------------------------

void CListViewEx::OnBeginLabelEdit(int, int) {}
// The hooks here do nothing. Unless OnBeginLabelEdit is overridden to open an editor, edit()
// returns false for F2 and for a click.
void CListViewEx::OnEndLabelEdit(const CLabelEdit&) {}
CStockInfo* CListViewEx::GetItemData(int) const {
    return nullptr;
}
void CListViewEx::OnEditAbandoned(const CStockInfo*) {}

void CListViewEx::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    if (model == nullptr)
        return;
    // An edit whose row goes away ends without a result: nothing may reach a
    // security that the document may already have deleted.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &CListViewEx::AbandonEdit);
    connect(
        model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) {
            // Both ends of the range count: with the editor in row 5, removing rows 3 to 6
            // abandons the edit, while removing 6 to 8 leaves it open.
            if (m_editIndex.isValid() && m_editIndex.row() >= first && m_editIndex.row() <= last)
                AbandonEdit();
        });
}

// Closes the open editor without a result; does nothing if there is none.
void CListViewEx::AbandonEdit() {
    QWidget* editor = m_pEditor.data();
    if (editor == nullptr)
        return;
    const CStockInfo* data = m_pEditData;
    // Must come before closeEditor: closing can make the editor lose the focus and finish, and
    // that signal would otherwise reach EditorFinished and deliver a result.
    disconnect(editor, nullptr, this, nullptr);
    m_pEditor = nullptr;
    m_pEditData = nullptr;
    m_editIndex = QPersistentModelIndex();
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Called last, when the state is already cleared. The pointer was saved before that and serves
    // to identify the item, which may be about to be deleted.
    OnEditAbandoned(data);
}

bool CListViewEx::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A pending kind means that OpenEditor is calling. The request goes straight to the base
    // class; running the hook again from here would ask for another editor without end.
    if (m_pending.kind != EditorKind::kNone)
        return QTableView::edit(index, trigger, event);
    switch (trigger) {
        case SelectedClicked:
            // The base waits for the double-click time, then asks again (below).
            return QTableView::edit(index, trigger, event);
        case AllEditTriggers:
        case EditKeyPressed:
            // Only one editor at a time: while one is open, a further request is refused.
            if (!index.isValid() || m_pEditor)
                return false;
            m_pTip->Hide();
            OnBeginLabelEdit(index.row(), index.column());
            // True only if the hook opened an editor before it returned.
            return m_pEditor != nullptr;
        default:
            return false;
    }
}

// Checks that the cell exists and no editor is open, then scrolls it into view, so that the editor
// is placed at the cell's final position.
bool CListViewEx::PrepareEditor(int row, int column) {
    if (model() == nullptr || m_pEditor || row < 0 || row >= model()->rowCount() || column < 0 ||
        column >= horizontalHeader()->count())
        return false;
    const QModelIndex index = model()->index(row, column);
    scrollTo(index, QAbstractItemView::EnsureVisible);
    m_pTip->Hide();
    return true;
}

QWidget* CListViewEx::OpenEditor(int row, int column) {
    const QModelIndex index = model()->index(row, column);
    const bool opened = QTableView::edit(index, AllEditTriggers, nullptr);
    // Cleared whether or not the editor opened. A kind left behind would send the next F2 past
    // OnBeginLabelEdit.
    m_pending = CPendingEditor();
    if (!opened)
        return nullptr;
    return m_pEditor.data();
}

// Returns null if the cell does not exist, another editor is open or the base class refuses, for
// example because the item is not editable.
CInPlaceEdit* CListViewEx::EditSubLabel(int row, int column) {
    if (!PrepareEditor(row, column))
        return nullptr;
    m_pending.kind = EditorKind::kText;
    return qobject_cast<CInPlaceEdit*>(OpenEditor(row, column));
}

CInPlaceCombo* CListViewEx::ShowInPlaceList(int row, int column, const QStringList& choices,
                                            int preselect) {
    // A column narrower than 10 pixels gets no list. The test comes after PrepareEditor, so the
    // cell has been scrolled into view even when null is returned.
    if (!PrepareEditor(row, column) || columnWidth(column) < 10)
        return nullptr;
    m_pending.kind = EditorKind::kCombo;
    m_pending.choices = choices;
    m_pending.preselect = preselect;
    return qobject_cast<CInPlaceCombo*>(OpenEditor(row, column));
}

QWidget* CListViewEx::CreateEditor(QWidget* parent, const QModelIndex& index) {
    const int row = index.row();
    // The field's id from the model, not the column number; a model that does not answer this role
    // gives 0.
    const int subItem = index.data(CSecurityListModel::kFieldIdRole).toInt();
    CStockInfo* data = GetItemData(row);
    QWidget* editor = nullptr;
    if (m_pending.kind == EditorKind::kText) {
        auto* e = new CInPlaceEdit(this, parent, row, subItem, data,
                                   index.data(Qt::DisplayRole).toString());
        // Keeps the cell's horizontal alignment, so the text does not jump sideways when the edit
        // starts.
        const int align = index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
        e->setAlignment(Qt::Alignment(align) | Qt::AlignVCenter);
        // The editor is captured because the result alone does not tell EditorFinished which
        // widget to close.
        connect(e, &CInPlaceEdit::finished, this,
                [this, e](const CLabelEdit& r) { EditorFinished(e, r); });
        editor = e;
    } else if (m_pending.kind == EditorKind::kCombo) {
        auto* c = new CInPlaceCombo(this, parent, row, subItem, data, m_pending.choices,
                                    m_pending.preselect);
        connect(c, &CInPlaceCombo::finished, this,
                [this, c](const CLabelEdit& r) { EditorFinished(c, r); });
        editor = c;
    }
    m_pEditor = editor;
    m_pEditData = data;
    // Held as a persistent index, so it follows the row when others are inserted, removed or
    // sorted around it.
    m_editIndex = index;
    if (editor)
        editor->setFocus(Qt::OtherFocusReason);
    return editor;
}

void CListViewEx::EditorFinished(QWidget* editor, const CLabelEdit& result) {
    CLabelEdit r = result;
    // The row may have moved while the editor was open.
    if (m_editIndex.isValid())
        r.row = m_editIndex.row();
    m_editIndex = QPersistentModelIndex();
    m_pEditor = nullptr;
    m_pEditData = nullptr;
    // The members are cleared first, so a call that comes back during the close finds no open
    // editor, and OnEndLabelEdit may open the next one.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    OnEndLabelEdit(r);
}

// ---- Painting -----------------------------------------------------------------------

void CListViewEx::paintEvent(QPaintEvent* event) {
    // The base class paints the cells first; the grid goes over them and the focus frame over the
    // grid. The second painter is opened only afterwards, as a widget takes one at a time.
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    if (m_bGrid)
        PaintGrid(painter);
    // The focus rectangle around the current row (its first column without full-row
    // selection), while the list has the focus.
    const QModelIndex current = currentIndex();
    if (hasFocus() && current.isValid() && model()) {
        // Starts right of the icon, so the frame leaves the icon out even when it spans the full
        // row.
        QRect r = LabelRect(visualRect(model()->index(current.row(), 0)));
        if (m_bFullRow) {
            const int last = model()->columnCount() - 1;
            r.setRight(visualRect(model()->index(current.row(), last)).right());
        }
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &painter, this);
    }
}

void CListViewEx::PaintGrid(QPainter& painter) {
    QPen pen(palette().color(QPalette::Disabled, QPalette::Text), 1);
    pen.setStyle(m_bSolidGrid ? Qt::SolidLine : Qt::DotLine);
    painter.setPen(pen);
    const int right = viewport()->width();
    const int bottom = viewport()->height();
    // Vertical lines at the right edge of every column, up to the client's edge.
    int x = -horizontalOffset();
    const QHeaderView* header = horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        // Adds up the widths in the order shown, so moved columns keep their lines. With widths 80
        // and 60 and the list scrolled by 30, the lines are at 50 and 110.
        x += header->sectionSize(header->logicalIndex(i));
        if (x >= right)
            break;
        painter.drawLine(x, 0, x, bottom);
    }
    // Horizontal lines below every row that fits, also below the last row.
    if (model() != nullptr && model()->rowCount() > 0) {
        // Takes the height of the top visible row for all rows and assumes that this row starts at
        // the viewport's top edge. Rows 17 high in a viewport of 100 give five lines, from 17 to
        // 85.
        const int h = rowHeight(rowAt(0) >= 0 ? rowAt(0) : 0);
        // Guards the division below against hidden rows, whose height is 0.
        if (h > 0) {
            for (int k = 1; k <= bottom / h; ++k)
                painter.drawLine(0, k * h, right, k * h);
        }
    }
}

// ---- Mouse, keys, focus -----------------------------------------------------------

void CListViewEx::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_pTip->IsShown() && !m_pTip->KeepsTip(pos))
        m_pTip->HideForMove();
    if (event->buttons() == Qt::NoButton && event->modifiers() == Qt::NoModifier && m_bTitleTips &&
        model() != nullptr) {
        QRect cell;
        int column = 0;
        const int row = CellRectFromPoint(pos, &cell, &column);
        const QWidget* over = viewport()->childAt(pos);
        // An open editor over the cell suppresses the tip. The tip itself is let through, as it
        // lies over the cell it belongs to. Without a focus widget the application is not in use,
        // and no tip appears.
        if (row >= 0 && (over == nullptr || over == m_pTip) &&
            QApplication::focusWidget() != nullptr) {
            const QString text = model()->index(row, column).data().toString();
            // Only the first column holds an icon, so its text has less room and a margin of its
            // own.
            const QRect label = column == 0 ? LabelRect(cell) : cell;
            const int margin = column == 0 ? kLabelMargin : kCellMargin;
            // A tip for every cell that shows a shortened text, and only for those.
            if (MakeShortString(QFontMetrics(font()), text, label.width(), margin).size() !=
                text.size()) {
                const int offset = column == 0 ? TitleTipTextOffset(0, GetSmallImageWidth())
                                               : TitleTipTextOffset(column, 0);
                m_pTip->Show(cell, text, offset, true);
            }
        }
    }
    QTableView::mouseMoveEvent(event);
}

void CListViewEx::mousePressEvent(QMouseEvent* event) {
    // Hidden before the base class acts, since the press can scroll, select or begin an edit under
    // the tip.
    m_pTip->Hide();
    QTableView::mousePressEvent(event);
}

void CListViewEx::keyPressEvent(QKeyEvent* event) {
    m_pTip->Hide();
    QTableView::keyPressEvent(event);
}

void CListViewEx::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    RepaintSelectedItems();
}

void CListViewEx::focusOutEvent(QFocusEvent* event) {
    // The tip goes as soon as the focus does, also when an editor of this list takes it.
    m_pTip->Hide();
    QTableView::focusOutEvent(event);
    RepaintSelectedItems();
}

void CListViewEx::leaveEvent(QEvent* event) {
    m_pTip->HideForMove();
    QTableView::leaveEvent(event);
}
