// The header of the report lists: an arrow in the heading of the sort column, and
// column reordering by dragging a heading with a drop marker. The header itself never
// moves a section: the drop goes to the owner (the drag callback), which moves the
// column in its profile and model, so the visual and logical orders stay the same.
#pragma once

#include <QCursor>
#include <QHeaderView>
#include <functional>
#include <vector>

class CHeaderCtrlEx : public QHeaderView {
    Q_OBJECT

public:
    // Called with the dragged heading and the heading before which it drops.
    using DragCallback = std::function<void(int from, int to)>;

    explicit CHeaderCtrlEx(QWidget* parent = nullptr);

    void SetDragCallback(DragCallback callback) { m_dragCallback = std::move(callback); }
    // Moves the arrow; returns the previous sort heading (-1 for none).
    int SetSortColumn(int index, bool ascending);
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsSortAscending() const { return m_bAscending; }
    // The heading under a point, -1 when none or on a divider.
    int HitTest(const QPoint& pos) const;
    bool IsDragging() const { return m_bDragging; }
    int GetDropPosition() const { return m_nDropPos; }

signals:
    // A heading was clicked (not at the end of a drag).
    void columnClicked(int index);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void EndDrag();
    // The left edge, in header coordinates, of the drop position.
    int DropX(int position) const;

    bool m_bDragArmed = false;
    QPoint m_pressPoint;
    bool m_bDragging = false;
    bool m_bSuppressClick = false;
    std::vector<int> m_widths;
    int m_nDragColumn = -1;
    int m_nDropPos = -1;
    DragCallback m_dragCallback;
    QCursor m_dragCursor;  // loaded at the first drag
    bool m_bCursorLoaded = false;
    int m_nSortColumn = -1;
    bool m_bAscending = true;
};
