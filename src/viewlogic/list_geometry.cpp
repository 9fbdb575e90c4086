/*
 * Computes pixel positions for a list: shortened cell text, in-place editors, title tips and
 * header drops. The functions keep no state and work only on their arguments, with text widths
 * measured by the caller. TitleTipRect builds on TitleTipPlacement and adds the test whether a tip
 * is needed.
 */
#include "viewlogic/list_geometry.h"

#include <algorithm>

// Drops one character at a time until prefix, ellipsis and margin fit, but keeps at least one even
// if that is too wide. With 10-pixel characters, ellipsis 12, margin 4 and width 60, a length of 8
// becomes 4 (40 + 16 = 56).
int ShortenedLength(int length, const std::function<int(int)>& prefixWidth, int ellipsisWidth,
                    int width, int margin) {
    if (length <= 0 || prefixWidth(length) + margin <= width)
        return length;
    int n = length - 1;
    while (n > 1 && prefixWidth(n) + ellipsisWidth + margin > width)
        --n;
    return std::max(n, 1);
}

CListRect TextEditorRect(int cellLeft, int columnWidth, int clientRight, int rowTop,
                         int rowBottom) {
    CListRect r;
    r.left = cellLeft + 4;
    const int width = columnWidth > 50 ? columnWidth : 50;
    r.right = std::min(r.left + width - 3, clientRight);
    r.top = rowTop;
    r.bottom = rowBottom;
    return r;
}

std::optional<CListRect> ComboEditorRect(int cellLeft, int columnWidth, int clientRight, int rowTop,
                                         int rowBottom) {
    if (columnWidth < 10)
        return std::nullopt;
    CListRect r;
    r.left = cellLeft + 4;
    const int width = columnWidth - 3 >= 70 ? columnWidth - 3 : 70;
    r.right = std::min(r.left + width, clientRight);
    r.top = rowTop;
    // Five extra row heights leave room below the row: rows 20 to 40 give a bottom of 140.
    r.bottom = rowBottom + 5 * (rowBottom - rowTop);
    return r;
}

// Text that fits with 5 pixels to spare leaves the edge alone. From 10 to 60, width 45 keeps 60
// and width 46 gives 61.
int GrownEditorRight(int left, int right, int textWidth, int clientRight) {
    if (textWidth + 5 <= right - left)
        return right;
    return std::min(left + textWidth + 5, clientRight);
}

CListRect TitleTipPlacement(const CListRect& cell, int textOffset, int textWidth) {
    CListRect r;
    r.left = cell.left + textOffset - 1;
    r.right = r.left + textWidth + 5;
    r.top = cell.top;
    r.bottom = cell.bottom;
    return r;
}

std::optional<CListRect> TitleTipRect(const CListRect& cell, int textOffset, int textWidth) {
    const CListRect r = TitleTipPlacement(cell, textOffset, textWidth);
    // For a cell from 0 to 100 with offset 4, text 90 wide ends at 98, past 97, and gets a tip; 89
    // does not.
    if (cell.right - 3 < r.right)
        return r;
    return std::nullopt;
}

CListRect TitleTipHitRect(const CListRect& cell, int textOffset) {
    return {-textOffset, -1, cell.Width() - textOffset + 1, cell.Height()};
}

bool TitleTipMayShow(bool hiddenBefore, long long elapsedMs, int doubleClickMs) {
    return !hiddenBefore || elapsedMs > doubleClickMs;
}

// Zero-width columns are never hit: with widths 50, 0 and 30, x = 50 gives 2, and 80 or more gives
// 3, the end.
int HeaderDropPosition(int x, std::span<const int> widths) {
    if (x <= 0)
        return 0;
    int cx = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (x >= cx && x < cx + widths[i])
            return static_cast<int>(i);
        cx += widths[i];
    }
    return static_cast<int>(widths.size());
}
