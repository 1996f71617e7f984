#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include "platform/win32/scoped_handles.h"

#include <windows.h>

namespace ui::win32 {

// DestroyWindow works only on the thread that created the window, so a UniqueWindow must end
// there.
struct DestroyWindowRelease {
    void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
// The object must no longer be selected into a device context when this runs.
struct DeleteObjectRelease {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
// For icons the program owns; shared ones, such as those LoadPicture returns, must not be put in a
// UniqueIcon.
struct DestroyIconRelease {
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
// A context from GetDC needs ReleaseDC instead, as WindowDC does it.
struct DeleteDCRelease {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
struct UnhookRelease {
    void operator()(HHOOK hook) const noexcept { UnhookWindowsHookEx(hook); }
};

using UniqueWindow = platform::win32::UniqueHandle<HWND, DestroyWindowRelease>;
using UniqueFont = platform::win32::UniqueHandle<HFONT, DeleteObjectRelease>;
using UniqueBrush = platform::win32::UniqueHandle<HBRUSH, DeleteObjectRelease>;
using UniquePen = platform::win32::UniqueHandle<HPEN, DeleteObjectRelease>;
using UniqueBitmap = platform::win32::UniqueHandle<HBITMAP, DeleteObjectRelease>;
// A memory device context of CreateCompatibleDC.
using UniqueMemoryDC = platform::win32::UniqueHandle<HDC, DeleteDCRelease>;
using UniqueIcon = platform::win32::UniqueHandle<HICON, DestroyIconRelease>;
using UniqueHook = platform::win32::UniqueHandle<HHOOK, UnhookRelease>;

// The device context of a window (or of the screen for no window), released on scope exit.
class WindowDC {
public:
    explicit WindowDC(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_ != nullptr) {
            ReleaseDC(window_, dc_);
        }
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    WindowDC(WindowDC&&) = delete;
    WindowDC& operator=(WindowDC&&) = delete;

    [[nodiscard]] HDC get() const noexcept { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// BeginPaint / EndPaint of one WM_PAINT.
class PaintScope {
public:
    explicit PaintScope(HWND window) noexcept : window_(window) { BeginPaint(window_, &paint_); }
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    PaintScope(PaintScope&&) = delete;
    PaintScope& operator=(PaintScope&&) = delete;

    [[nodiscard]] HDC dc() const noexcept { return paint_.hdc; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

// Selects a GDI object into a device context and puts the previous one back on scope exit.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    SelectedObject(SelectedObject&&) = delete;
    SelectedObject& operator=(SelectedObject&&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace ui::win32
