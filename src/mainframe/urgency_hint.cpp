/*
 * Raises or clears a window's request for attention: Qt's alert for raising, and on X11 a direct
 * edit of WM_HINTS for both directions. SetUrgencyHint decides which apply, and SetX11Urgency
 * reads, changes and writes back the property.
 */
#include "mainframe/urgency_hint.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#ifdef QVN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace {

#ifdef QVN_HAVE_XCB
// WM_HINTS as ICCCM lays it out: nine 32-bit fields, the first the flags.
constexpr uint32_t kUrgencyHint = 1u << 8;
constexpr int kHintFields = 9;

bool SetX11Urgency(QWidget* window, bool urgent) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return false;
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Zeros to begin with, so a window without WM_HINTS, or with a shorter property, has the rest
    // as unset fields. The existing fields are read first because the write below replaces the
    // whole property.
    uint32_t hints[kHintFields] = {};
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintFields);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        const int length = xcb_get_property_value_length(reply);
        if (reply->format == 32 && length > 0)
            std::memcpy(hints, xcb_get_property_value(reply),
                        std::min<size_t>(sizeof hints, static_cast<size_t>(length)));
        std::free(reply);
    }
    // Flags 0x3 become 0x103 when urgent and 0x3 again when cleared; unchanged flags need no
    // write.
    const uint32_t flags = urgent ? hints[0] | kUrgencyHint : hints[0] & ~kUrgencyHint;
    if (flags == hints[0])
        return true;
    hints[0] = flags;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        kHintFields, hints);
    xcb_flush(c);
    return true;
}
#endif

}  // namespace

void SetUrgencyHint(QWidget* window, bool urgent) {
    if (window == nullptr)
        return;
    if (urgent)
        QApplication::alert(window, 0);
#ifdef QVN_HAVE_XCB
    // winId would create a native window where none exists yet, hence the windowHandle test.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->windowHandle())
        SetX11Urgency(window, urgent);
#endif
}
