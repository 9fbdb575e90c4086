/*
 * Converts between a Qt window's geometry and state and ten stored integers. Read and Save take
 * the placement from the window to the settings; Load and Restore bring it back, with IsOnScreen
 * deciding whether the rectangle is usable. The stored right and bottom edges are exclusive,
 * unlike QRect's own, so conversions must allow for one pixel.
 */
#include "mainframe/window_placement.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QRect>
#include <QScreen>

#include "platform/settings_store.h"

namespace {

constexpr const char* kSection = "Settings";

struct CField {
    const char* m_pszName;
    int32_t CWindowPlacement::*m_pMember;
};
// Save and Load both walk this table, so a name and its member stay paired in both directions.
const CField kFields[] = {
    {"wp.showCmd", &CWindowPlacement::m_nShowCmd}, {"wp.flags", &CWindowPlacement::m_nFlags},
    {"wp.minx", &CWindowPlacement::m_nMinX},       {"wp.miny", &CWindowPlacement::m_nMinY},
    {"wp.maxx", &CWindowPlacement::m_nMaxX},       {"wp.maxy", &CWindowPlacement::m_nMaxY},
    {"wp.left", &CWindowPlacement::m_nLeft},       {"wp.right", &CWindowPlacement::m_nRight},
    {"wp.top", &CWindowPlacement::m_nTop},         {"wp.bottom", &CWindowPlacement::m_nBottom},
};

}  // namespace

CWindowPlacement CWindowPlacement::Read(const QMainWindow& window) {
    CWindowPlacement p;
    const Qt::WindowStates state = window.windowState();
    // The normal rectangle is the outer frame the window has when neither maximised
    // nor minimised.
    QRect normal = (state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
                       ? window.normalGeometry()
                       : window.geometry();
    if (!normal.isValid())
        normal = window.geometry();
    p.m_nLeft = normal.left();
    p.m_nTop = normal.top();
    // Left 100 and width 800 give 900, one past QRect::right(), which would be 899.
    p.m_nRight = normal.left() + normal.width();
    p.m_nBottom = normal.top() + normal.height();
    p.m_nMinX = p.m_nMinY = p.m_nMaxX = p.m_nMaxY = -1;
    // A hidden window counts as minimised too, even when its state says maximised; the flag below
    // still records the maximised part.
    if (state & Qt::WindowMinimized || !window.isVisible())
        p.m_nShowCmd = kShowMinimized;
    else if (state & Qt::WindowMaximized)
        p.m_nShowCmd = kShowMaximized;
    else
        p.m_nShowCmd = kShowNormal;
    // A maximised window restores to maximised; a minimised one keeps what it had.
    if (state & Qt::WindowMaximized)
        p.m_nFlags |= kRestoreToMaximized;
    else if (!(state & Qt::WindowMinimized) && window.isVisible())
        p.m_nFlags &= ~kRestoreToMaximized;
    return p;
}

void CWindowPlacement::Save(ISettingsStore& store) const {
    for (const CField& f : kFields)
        store.WriteNumber(kSection, f.m_pszName, this->*f.m_pMember);
}

CWindowPlacement CWindowPlacement::Load(const ISettingsStore& store) {
    CWindowPlacement p;
    for (const CField& f : kFields)
        p.*f.m_pMember = static_cast<int32_t>(store.ReadNumber(kSection, f.m_pszName).value_or(0));
    return p;
}

bool CWindowPlacement::IsOnScreen(const QRect& screen) const {
    // Taking off 1 turns the edges back into QRect's inclusive ones. A placement loaded from an
    // empty store is all zeros, which makes an invalid rectangle, so the result is false and
    // Restore applies nothing.
    const QRect normal(QPoint(m_nLeft, m_nTop), QPoint(m_nRight - 1, m_nBottom - 1));
    const QRect area(0, 0, screen.width(), screen.height());
    return normal.isValid() && normal.intersects(area);
}

bool CWindowPlacement::Restore(QMainWindow& window, int32_t showCmd) const {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->virtualGeometry() : QRect();
    if (!IsOnScreen(area))
        return false;
    const int32_t cmd = showCmd != -1 ? showCmd : m_nShowCmd;
    window.setGeometry(m_nLeft, m_nTop, m_nRight - m_nLeft, m_nBottom - m_nTop);
    // Maximised and minimised can both be set: command 2 with flag 2 gives a minimised window that
    // opens maximised. The geometry is set first, to serve as the normal size.
    if (cmd == kShowMaximized || (IsMinimizedShow(cmd) && (m_nFlags & kRestoreToMaximized)))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    if (IsMinimizedShow(cmd))
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
    window.show();
    return true;
}
