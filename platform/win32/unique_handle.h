#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include <utility>

#include <windows.h>

namespace platform::win32 {

// Owns a kernel object handle (files, processes); closes it when it goes.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) noexcept : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    ~UniqueHandle() { Reset(); }

    [[nodiscard]] HANDLE Get() const noexcept { return handle_; }
    [[nodiscard]] bool Valid() const noexcept {
        return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE;
    }

    HANDLE Release() noexcept { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

    // Closes the handle now; false when the system reports that closing failed.
    bool Reset(HANDLE handle = INVALID_HANDLE_VALUE) noexcept {
        const HANDLE old = std::exchange(handle_, handle);
        return old == nullptr || old == INVALID_HANDLE_VALUE || CloseHandle(old) != FALSE;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

} // namespace platform::win32
