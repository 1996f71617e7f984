#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include <windows.h>

#define SECURITY_WIN32
#include <security.h>

#include <utility>

namespace platform::win32 {

// Owns a credentials or security-context handle of the security support provider interface and
// releases it with Release; move-only.
template <class Release> class UniqueSecurityHandle {
public:
    UniqueSecurityHandle() noexcept { SecInvalidateHandle(&handle_); }
    ~UniqueSecurityHandle() { Reset(); }

    UniqueSecurityHandle(UniqueSecurityHandle&& other) noexcept : handle_(other.handle_) {
        SecInvalidateHandle(&other.handle_);
    }
    UniqueSecurityHandle& operator=(UniqueSecurityHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = other.handle_;
            SecInvalidateHandle(&other.handle_);
        }
        return *this;
    }
    UniqueSecurityHandle(const UniqueSecurityHandle&) = delete;
    UniqueSecurityHandle& operator=(const UniqueSecurityHandle&) = delete;

    [[nodiscard]] bool Valid() const noexcept { return SecIsValidHandle(&handle_); }
    // The handle, for calls that read it or, while it is invalid, create it.
    [[nodiscard]] SecHandle* Get() noexcept { return &handle_; }
    // Null while no handle is held, as the first call of a handshake wants it.
    [[nodiscard]] SecHandle* GetIfValid() noexcept { return Valid() ? &handle_ : nullptr; }

    void Reset() noexcept {
        if (Valid()) {
            Release{}(&handle_);
            SecInvalidateHandle(&handle_);
        }
    }

private:
    SecHandle handle_{};
};

struct FreeCredentialsRelease {
    void operator()(CredHandle* handle) const noexcept { FreeCredentialsHandle(handle); }
};
struct DeleteSecurityContextRelease {
    void operator()(CtxtHandle* handle) const noexcept { DeleteSecurityContext(handle); }
};

using UniqueCredentials = UniqueSecurityHandle<FreeCredentialsRelease>;
using UniqueSecurityContext = UniqueSecurityHandle<DeleteSecurityContextRelease>;

// A buffer that the security package allocated for us (ISC_REQ_ALLOCATE_MEMORY).
class PackageBuffer {
public:
    PackageBuffer() noexcept = default;
    ~PackageBuffer() { Reset(); }
    PackageBuffer(PackageBuffer&& other) noexcept
        : buffer_(std::exchange(other.buffer_, nullptr)) {}
    PackageBuffer& operator=(PackageBuffer&& other) noexcept {
        if (this != &other) {
            Reset();
            buffer_ = std::exchange(other.buffer_, nullptr);
        }
        return *this;
    }
    PackageBuffer(const PackageBuffer&) = delete;
    PackageBuffer& operator=(const PackageBuffer&) = delete;

    // Takes over what a SecBuffer holds after a call that allocated it.
    void Adopt(void* buffer) noexcept {
        Reset();
        buffer_ = buffer;
    }

    void Reset() noexcept {
        if (buffer_ != nullptr) {
            FreeContextBuffer(buffer_);
            buffer_ = nullptr;
        }
    }

private:
    void* buffer_ = nullptr;
};

} // namespace platform::win32
