/*
 * Decides whether and where the tip appears, keeps the area in which the mouse may stay, and
 * paints the text. Show asks the double-click guard first and the geometry helpers next, and
 * changes nothing if either refuses. Hide starts that guard through m_bHidden and m_tLastHide, and
 * only a Show that succeeds clears it.
 */
#include "listviews/title_tip.h"

#include <QApplication>
#include <QPainter>

#include "viewlogic/list_geometry.h"

CTitleTip::CTitleTip(QWidget* list)
    : QWidget(list, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                        Qt::WindowDoesNotAcceptFocus),
      m_pList(list) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    m_timer.start();
    m_clock = [this] { return m_timer.elapsed(); };
}

void CTitleTip::Show(const QRect& cell, const QString& text, int textOffset, bool shortened) {
    if (isVisible())
        return;
    const qint64 now = m_clock();
    if (!TitleTipMayShow(m_bHidden, now - m_tLastHide, QApplication::doubleClickInterval()))
        return;
    const QFontMetrics metrics(m_pList->font());
    // CListRect ends one past the last pixel, while QRect::right() is the last pixel itself: a
    // cell at 10 with width 50 has right() 59 and gives 60. The hit rectangle below takes the 1
    // off again.
    const CListRect c{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1};
    const int width = metrics.horizontalAdvance(text);
    const auto tip = shortened ? std::optional(TitleTipPlacement(c, textOffset, width))
                               : TitleTipRect(c, textOffset, width);
    if (!tip)
        return;
    const CListRect hit = TitleTipHitRect(c, textOffset);
    m_hitRect = QRect(QPoint(tip->left + hit.left, tip->top + hit.top),
                      QPoint(tip->left + hit.right - 1, tip->top + hit.bottom - 1));
    m_strText = text;
    setFont(m_pList->font());
    const QPoint origin = m_pList->mapToGlobal(QPoint(tip->left, tip->top));
    setGeometry(origin.x(), origin.y(), tip->Width(), tip->Height());
    show();
    raise();
    m_bHidden = false;
    m_tLastHide = 0;
}

void CTitleTip::Hide() {
    if (isVisible())
        hide();
    // Runs even when no tip was up, so each call starts the guard anew.
    m_bHidden = true;
    m_tLastHide = m_clock();
}

void CTitleTip::HideForMove() {
    if (isVisible())
        hide();
}

// m_hitRect keeps its old value after a hide, hence the visibility test.
bool CTitleTip::KeepsTip(const QPoint& viewportPos) const {
    return isVisible() && m_hitRect.contains(viewportPos);
}

void CTitleTip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::ToolTipBase));
    p.setPen(pal.color(QPalette::ToolTipText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // With height 20 and font height 14, y is 2 and the text starts at 3, leaving 3 pixels above
    // and below.
    const QFontMetrics metrics(font());
    // One pixel of border, then the text one pixel in, centred as the cell centres it.
    const int y = (height() - metrics.height()) / 2 - 1;
    p.drawText(QRect(2, y + 1, width() - 2, metrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
               m_strText);
}
