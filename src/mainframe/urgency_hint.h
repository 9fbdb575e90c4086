// The window's call for attention while an alert flashes: Qt's alert (which window
// managers show as "demands attention") and, on X11, the urgency flag of the
// window's WM_HINTS, which task bars and pagers blink. Clearing it ends the flash.
#pragma once

class QWidget;

void SetUrgencyHint(QWidget* window, bool urgent);
