#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include <windows.h>

#include <utility>

namespace platform::win32 {

// Owns one handle and releases it with Release; move-only, so that a handle has exactly one owner.
template <class Handle, class Release> class UniqueHandle {
public:
    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.handle_, Handle{}));
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    [[nodiscard]] Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Handle{}; }

    // Gives up ownership without releasing, for a handle that something else releases.
    Handle release() noexcept { return std::exchange(handle_, Handle{}); }

    void reset(Handle handle = Handle{}) noexcept {
        if (handle_ != Handle{}) {
            Release{}(handle_);
        }
        handle_ = handle;
    }

private:
    Handle handle_{};
};

struct DestroyWindowRelease {
    void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
struct DeleteObjectRelease {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
struct DestroyIconRelease {
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
struct DeleteDCRelease {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
struct CloseHandleRelease {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
struct FreeLibraryRelease {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
struct UnhookRelease {
    void operator()(HHOOK hook) const noexcept { UnhookWindowsHookEx(hook); }
};

using UniqueWindow = UniqueHandle<HWND, DestroyWindowRelease>;
using UniqueFont = UniqueHandle<HFONT, DeleteObjectRelease>;
using UniqueBrush = UniqueHandle<HBRUSH, DeleteObjectRelease>;
using UniquePen = UniqueHandle<HPEN, DeleteObjectRelease>;
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteObjectRelease>;
// A memory device context of CreateCompatibleDC.
using UniqueMemoryDC = UniqueHandle<HDC, DeleteDCRelease>;
using UniqueIcon = UniqueHandle<HICON, DestroyIconRelease>;
using UniqueHook = UniqueHandle<HHOOK, UnhookRelease>;
using UniqueModule = UniqueHandle<HMODULE, FreeLibraryRelease>;
// A file, process or thread.
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseHandleRelease>;

// CreateFileA reports failure with INVALID_HANDLE_VALUE, not null; the owner is empty then.
inline UniqueKernelHandle OwnFileHandle(HANDLE file) noexcept {
    return UniqueKernelHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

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

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace platform::win32
