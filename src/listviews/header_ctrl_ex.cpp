/*
 * Paints the sort arrow, tells a click on a heading from a sideways drag of it, and marks the drop
 * place while a drag lasts. A press on a heading arms the drag; moving beyond the threshold starts
 * it with a snapshot of the section widths, from which the drop position and the marker are both
 * worked out. The release clears the drag state, swallows the click and then calls the drag
 * callback. Nothing here sorts or moves a column: the owner does both.
 */
#include "listviews/header_ctrl_ex.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionHeader>

#include "viewlogic/list_geometry.h"

namespace {

// The arrow with a heading beside it, its hot spot at the arrow's tip.
QCursor MakeDragCursor() {
    const QPixmap image =
        QIcon(QStringLiteral(":/icons/list-drag-column.svg")).pixmap(QSize(32, 32));
    return image.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(image, 3, 2);
}

}  // namespace

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // Qt's own section moving stays off because the mouse handlers below do the dragging. HitTest,
    // m_widths and the callback use one index for both place and section, which holds only while
    // the visual and logical orders agree.
    setSectionsMovable(false);
    setSectionsClickable(true);
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setStretchLastSection(false);
    // A column may be made as narrow as the user likes, down to nothing.
    setMinimumSectionSize(0);
    // The base class emits sectionClicked from inside its release handler, even when that release
    // ends a drag; the flag swallows that one signal.
    connect(this, &QHeaderView::sectionClicked, this, [this](int index) {
        if (m_bSuppressClick) {
            m_bSuppressClick = false;
            return;
        }
        emit columnClicked(index);
    });
}

// Only records the column and repaints. An index of -1 matches no section and so removes the
// arrow.
int CHeaderCtrlEx::SetSortColumn(int index, bool ascending) {
    const int previous = m_nSortColumn;
    m_nSortColumn = index;
    m_bAscending = ascending;
    viewport()->update();
    return previous;
}

int CHeaderCtrlEx::HitTest(const QPoint& pos) const {
    const int index = logicalIndexAt(pos);
    if (index < 0)
        return -1;
    // Near a divider the press resizes the column instead.
    const int left = sectionViewportPosition(index);
    // With left 100, width 80 and a grip of 4, x from 104 to 175 hits the heading; the rest
    // belongs to a divider. The first heading has no divider on its left, so its left edge counts
    // as a hit.
    const int right = left + sectionSize(index);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    if (pos.x() >= right - grip || (index > 0 && pos.x() < left + grip))
        return -1;
    return index;
}

void CHeaderCtrlEx::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (logicalIndex != m_nSortColumn) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    // The arrow is placed from the right edge, so in a very narrow heading it would otherwise run
    // over the left neighbour.
    painter->setClipRect(rect);
    // The frame and face as the style draws an empty heading, then text and arrow.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.state |= QStyle::State_Enabled | QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    // All distances scale with the font. For a heading from 0 to 99 and o = 8, the text gets 8 to
    // 67 and the arrow lies between 78 and 88, so the two cannot meet.
    const int o = 2 * fontMetrics().horizontalAdvance(QLatin1Char(' '));
    QRect text = rect;
    text.setRight(text.right() - 3 * o);
    text.adjust(o, 0, -o, 0);
    const int align =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole).toInt()
                : 0;
    const QString caption =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // With o = 8 a heading of 41 pixels or less has no room for text and shows just the arrow.
    if (text.left() < text.right()) {
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(text, (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                          fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
    }
    const int r = rect.right() + 1;
    const int b = rect.bottom() + 1;
    const int t = rect.top();
    // The arrow's lit and shaded edges, dark enough to read on a flat heading.
    const QPen light(palette().color(QPalette::Dark), 1);
    const QPen shadow(palette().color(QPalette::ButtonText), 1);
    // Ascending has its tip at the top, descending at the bottom.
    if (m_bAscending) {
        painter->setPen(light);
        painter->drawLine(r - 2 * o, t + o - 1, r - 3 * o / 2, b - o);
        painter->drawLine(r - 3 * o / 2, b - o, r - 5 * o / 2 - 2, b - o);
        painter->setPen(shadow);
        painter->drawLine(r - 5 * o / 2 - 1, b - o - 1, r - 2 * o, t + o - 2);
    } else {
        painter->setPen(light);
        painter->drawLine(r - 3 * o / 2, t + o - 1, r - 2 * o - 1, b - o + 1);
        painter->setPen(shadow);
        painter->drawLine(r - 2 * o - 1, b - o, r - 5 * o / 2 - 1, t + o - 1);
        painter->drawLine(r - 5 * o / 2 - 1, t + o - 1, r - 3 * o / 2, t + o - 1);
    }
    painter->restore();
}

// Sums the widths before the position, then takes off the scroll offset. Widths 80, 60 and 50 with
// position 2 and offset 30 give 110.
int CHeaderCtrlEx::DropX(int position) const {
    int cx = 0;
    for (int i = 0; i < position && i < static_cast<int>(m_widths.size()); ++i)
        cx += m_widths[static_cast<size_t>(i)];
    return cx - offset();
}

void CHeaderCtrlEx::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    if (!m_bDragging)
        return;
    // The drop marker: a small triangle pointing down at the drop position.
    QPainter p(viewport());
    const int cx = DropX(m_nDropPos);
    const int h = viewport()->height();
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(palette().color(QPalette::WindowText));
    p.drawPolygon(QPolygon({QPoint(cx, h - 1), QPoint(cx - 3, h - 8), QPoint(cx + 3, h - 8)}));
}

void CHeaderCtrlEx::mousePressEvent(QMouseEvent* event) {
    // Taking the focus ends an open in-place edit first.
    setFocus(Qt::MouseFocusReason);
    m_bSuppressClick = false;
    if (event->button() == Qt::LeftButton) {
        const int index = HitTest(event->position().toPoint());
        if (index >= 0) {
            m_bDragArmed = true;
            m_nDragColumn = index;
            m_pressPoint = event->position().toPoint();
        }
    }
    QHeaderView::mousePressEvent(event);
}

void CHeaderCtrlEx::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // The button went up without a release arriving here, so the drag is dropped without calling
    // the callback.
    if (!(event->buttons() & Qt::LeftButton)) {
        m_bDragArmed = false;
        if (m_bDragging)
            EndDrag();
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    if (m_bDragArmed && !m_bDragging) {
        if (std::abs(pos.x() - m_pressPoint.x()) > kHeaderDragDistance) {
            m_nDropPos = m_nDragColumn;
            m_bDragArmed = false;
            m_bDragging = true;
            // The drop position and the marker both read this copy, so it must be filled before
            // the first repaint of the drag.
            m_widths.clear();
            for (int i = 0; i < count(); ++i)
                m_widths.push_back(sectionSize(i));
            if (!m_bCursorLoaded) {
                m_dragCursor = MakeDragCursor();
                m_bCursorLoaded = true;
            }
            setCursor(m_dragCursor);
            viewport()->update();
            return;
        }
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    if (m_bDragging) {
        // The widths count from the start of the first heading, so the scroll offset is added
        // here; DropX takes it off again.
        const int drop = HeaderDropPosition(pos.x() + offset(), m_widths);
        if (drop != m_nDropPos) {
            m_nDropPos = drop;
            viewport()->update();
        }
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

// Shared by a finished and an abandoned drag; it reports nothing, so the caller decides whether a
// column moves.
void CHeaderCtrlEx::EndDrag() {
    m_bDragging = false;
    m_widths.clear();
    unsetCursor();
    viewport()->update();
}

void CHeaderCtrlEx::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bDragging) {
        const int from = m_nDragColumn;
        const int to = m_nDropPos;
        EndDrag();
        // The release ends the drag; it is no click on a heading.
        m_bSuppressClick = true;
        // The base class saw the press, so it needs the release too, or it would keep the heading
        // pressed.
        QHeaderView::mouseReleaseEvent(event);
        // Cleared at once, since the base class may have emitted no click, and the flag would then
        // swallow a later real one.
        m_bSuppressClick = false;
        // The callback comes last, when the drag state is already reset, so the owner may change
        // the columns from it.
        if (HeaderDropMoves(from, to) && m_dragCallback)
            m_dragCallback(from, to);
        return;
    }
    m_bDragArmed = false;
    QHeaderView::mouseReleaseEvent(event);
}
