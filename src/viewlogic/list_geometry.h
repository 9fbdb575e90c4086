// Geometry rules of the report lists that need no window: the shortening of cell
// texts, the rectangles of the in-place editors and title tips, the drop position of
// a dragged heading and the wheel remainder. Rectangles are left/top/right/bottom
// with right and bottom exclusive, as the list control measured them.
#pragma once

#include <functional>
#include <optional>
#include <span>

struct CListRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const CListRect&) const = default;
};

// Margins of the cell texts: the first column keeps 4 pixels, the others 12.
inline constexpr int kLabelMargin = 4;
inline constexpr int kCellMargin = 12;
// Insets of the drawn text inside its cell.
inline constexpr int kLabelInset = 2;
inline constexpr int kCellInset = 6;

// How many characters of a text of `length` characters a cell of `width` shows:
// `length` when it fits (width of the text plus `margin` at most `width`); otherwise
// the longest prefix (at least 1 character) that fits together with the ellipsis.
// `prefixWidth(n)` measures the first n characters.
int ShortenedLength(int length, const std::function<int(int)>& prefixWidth, int ellipsisWidth,
                    int width, int margin);

// The text editor over a cell: 4 pixels into the cell, the column width but at least
// 50 pixels, less 3; never past the client's right edge; the row's height.
CListRect TextEditorRect(int cellLeft, int columnWidth, int clientRight, int rowTop, int rowBottom);
// The drop-down list over a cell (its open list included: five more rows); null for a
// column narrower than 10 pixels.
std::optional<CListRect> ComboEditorRect(int cellLeft, int columnWidth, int clientRight, int rowTop,
                                         int rowBottom);
// The editor's new right edge while typing: left + text width + 5 when that passes
// the current right edge, at most the client's right edge.
int GrownEditorRight(int left, int right, int textWidth, int clientRight);

// Where a title tip over a cell goes (in the cell's coordinates): from one pixel
// before the text, as wide as the text plus 5, as high as the cell.
CListRect TitleTipPlacement(const CListRect& cell, int textOffset, int textWidth);
// The same, only when the text does not fit into the cell (3 pixels kept free).
std::optional<CListRect> TitleTipRect(const CListRect& cell, int textOffset, int textWidth);
// The area, relative to the tip, inside which the mouse keeps it up.
CListRect TitleTipHitRect(const CListRect& cell, int textOffset);
// Whether a tip may show `elapsedMs` after the last hide (0: never hidden).
bool TitleTipMayShow(bool hiddenBefore, long long elapsedMs, int doubleClickMs);

// The heading index before which a dragged heading would drop at `x`.
int HeaderDropPosition(int x, std::span<const int> widths);
// Whether dropping `from` before `to` moves anything.
inline bool HeaderDropMoves(int from, int to) {
    return to != from && to != from + 1;
}
// Pixels the press must move before a heading drag starts (more than this).
inline constexpr int kHeaderDragDistance = 5;

// The text offset of the title tip in a column: after the icon in the first column.
inline int TitleTipTextOffset(int column, int iconWidth) {
    return column == 0 ? iconWidth + 3 : 5;
}
