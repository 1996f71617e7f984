/*
 * Converts layout lengths written for 96 dpi into screen pixels and back, using one dpi value that
 * is read from the screen on first use and kept for the whole run.
 */
#include "ui/win32/dpi.h"

#include "ui/win32/window_handles.h"

namespace ui::win32 {

int ScreenDpi() {
    static const int dpi = [] {
        const WindowDC screen(nullptr);
        const int value = GetDeviceCaps(screen.get(), LOGPIXELSY);
        return value > 0 ? value : USER_DEFAULT_SCREEN_DPI;
    }();
    return dpi;
}

int ScaleFrom96(int pixels) {
    return MulDiv(pixels, ScreenDpi(), USER_DEFAULT_SCREEN_DPI);
}

int ScaleFontHeightFrom96(int pixels) {
    return pixels * ScreenDpi() / USER_DEFAULT_SCREEN_DPI;
}

int ScaleTo96(int pixels) {
    return MulDiv(pixels, USER_DEFAULT_SCREEN_DPI, ScreenDpi());
}

RECT ScaleFrom96(const Bounds& bounds) {
    const int left = ScaleFrom96(bounds.left);
    const int top = ScaleFrom96(bounds.top);
    // The width is scaled by itself, so equal widths stay equal: at 144 dpi left 1, width 1 spans
    // 2 to 4.
    return RECT{left, top, left + ScaleFrom96(bounds.width), top + ScaleFrom96(bounds.height)};
}

} // namespace ui::win32
