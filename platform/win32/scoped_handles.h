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

struct CloseHandleRelease {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
struct FreeLibraryRelease {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};

// A file, process or thread.
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseHandleRelease>;

// A library loaded at run time.
using UniqueModule = UniqueHandle<HMODULE, FreeLibraryRelease>;

// CreateFileA reports failure with INVALID_HANDLE_VALUE, not null; the owner is empty then.
inline UniqueKernelHandle OwnFileHandle(HANDLE file) noexcept {
    return UniqueKernelHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

} // namespace platform::win32
