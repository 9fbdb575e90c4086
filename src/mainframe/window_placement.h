// The saved window placement: ten integers "wp.showCmd", "wp.flags", "wp.minx",
// "wp.miny", "wp.maxx", "wp.maxy", "wp.left", "wp.right", "wp.top", "wp.bottom" in the
// section "Settings", in the framework's window-placement form (show command, flags,
// minimised and maximised positions, normal rectangle).
#pragma once

#include <cstdint>

class ISettingsStore;
class QMainWindow;
class QRect;

struct CWindowPlacement {
    // Show commands and flags as the framework numbers them.
    enum : int32_t {
        kShowNormal = 1,
        kShowMinimized = 2,
        kShowMaximized = 3,
        kMinimize = 6,
        kShowMinNoActive = 7,
        kRestoreToMaximized = 0x2,
    };
    int32_t m_nShowCmd = 0;
    int32_t m_nFlags = 0;
    int32_t m_nMinX = 0, m_nMinY = 0, m_nMaxX = 0, m_nMaxY = 0;
    int32_t m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;

    static bool IsMinimizedShow(int32_t showCmd) {
        return showCmd == kShowMinimized || showCmd == kMinimize || showCmd == kShowMinNoActive;
    }

    // The placement of `window` now.
    static CWindowPlacement Read(const QMainWindow& window);
    void Save(ISettingsStore& store) const;
    // Absent values read as 0.
    static CWindowPlacement Load(const ISettingsStore& store);
    // True when the normal rectangle overlaps `screen` (the area from (0, 0) to the
    // screen's width and height).
    bool IsOnScreen(const QRect& screen) const;
    // Applies the placement to `window` with `showCmd` (-1: the stored one) and shows
    // it; false, and nothing applied, when the rectangle lies off the screen.
    bool Restore(QMainWindow& window, int32_t showCmd) const;
};
