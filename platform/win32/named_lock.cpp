#include "platform/named_lock.h"

#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// The path the system resolves path to: the same text for a relative path, a short name, a
// different case or a path through a link. A directory that cannot be opened keeps its full path.
std::wstring ResolvedPath(const std::string& path) {
    std::wstring wide = win32::Widen(path);
    const win32::UniqueKernelHandle directory = win32::OwnFileHandle(
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    std::wstring resolved(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            directory ? GetFinalPathNameByHandleW(directory.get(), resolved.data(),
                                                  static_cast<DWORD>(resolved.size()), 0)
                      : GetFullPathNameW(wide.c_str(), static_cast<DWORD>(resolved.size()),
                                         resolved.data(), nullptr);
        if (length == 0) {
            return wide;
        }
        if (length < resolved.size()) {
            resolved.resize(length);
            return resolved;
        }
        resolved.resize(length + 1);
    }
}

// Upper case by the invariant rules, which the file systems' case folding follows.
std::wstring CaseFolded(const std::wstring& text) {
    std::wstring folded(text.size(), L'\0');
    const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(),
                                     static_cast<int>(text.size()), folded.data(),
                                     static_cast<int>(folded.size()), nullptr, nullptr, 0);
    folded.resize(static_cast<std::size_t>(length));
    return folded;
}

// FNV-1a: a name may hold no backslash and only so many characters, so the path goes in hashed.
std::uint64_t Hash(const std::wstring& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const wchar_t character : text) {
        for (const unsigned shift : {0U, 8U}) {
            hash ^= (static_cast<std::uint64_t>(character) >> shift) & 0xffU;
            hash *= 0x100000001b3ULL;
        }
    }
    return hash;
}

// What every account may do with a lock: wait for it, and release it once it holds it.
constexpr DWORD kLockRights = SYNCHRONIZE | MUTEX_MODIFY_STATE;

// The security of a new lock: kLockRights for Everyone, and nothing more. Under the default
// security only the account that made the lock (and the system) could open it, and a run under
// another account (a scheduled one, another player of the same game folder) would be refused
// instead of waiting. Built as the system lays it out, an ACL of one ACE that names the SID
// S-1-1-0, so that the lock needs no other library than kernel32.
class EveryoneMayWait {
public:
    EveryoneMayWait() {
        constexpr std::size_t kAceSize = offsetof(ACCESS_ALLOWED_ACE, SidStart) + sizeof(SID);
        const ACL acl{ACL_REVISION, 0, static_cast<WORD>(dacl_.size()), 1, 0};
        const ACE_HEADER header{ACCESS_ALLOWED_ACE_TYPE, 0, static_cast<WORD>(kAceSize)};
        const SID everyone{SID_REVISION, 1, SECURITY_WORLD_SID_AUTHORITY, {SECURITY_WORLD_RID}};
        BYTE* at = dacl_.data();
        std::memcpy(at, &acl, sizeof acl);
        at += sizeof acl;
        std::memcpy(at, &header, sizeof header);
        std::memcpy(at + offsetof(ACCESS_ALLOWED_ACE, Mask), &kLockRights, sizeof kLockRights);
        std::memcpy(at + offsetof(ACCESS_ALLOWED_ACE, SidStart), &everyone, sizeof everyone);
        descriptor_.Revision = SECURITY_DESCRIPTOR_REVISION;
        descriptor_.Control = SE_DACL_PRESENT;
        descriptor_.Dacl = reinterpret_cast<PACL>(dacl_.data());
        attributes_.lpSecurityDescriptor = &descriptor_;
    }
    EveryoneMayWait(const EveryoneMayWait&) = delete;
    EveryoneMayWait& operator=(const EveryoneMayWait&) = delete;
    EveryoneMayWait(EveryoneMayWait&&) = delete;
    EveryoneMayWait& operator=(EveryoneMayWait&&) = delete;
    ~EveryoneMayWait() = default;

    [[nodiscard]] SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

private:
    alignas(DWORD) std::array<BYTE, sizeof(ACL) + offsetof(ACCESS_ALLOWED_ACE, SidStart) +
                                        sizeof(SID)> dacl_{};
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

} // namespace

struct NamedLock::Handle {
    win32::UniqueKernelHandle mutex;
};

NamedLock::NamedLock(const std::string& name) : handle_(std::make_unique<Handle>()) {
    const std::wstring wideName = win32::Widen(name);
    EveryoneMayWait security;
    handle_->mutex.reset(CreateMutexExW(security.Attributes(), wideName.c_str(), 0, kLockRights));
    if (!handle_->mutex && GetLastError() == ERROR_ACCESS_DENIED) {
        // The lock of a run under another account whose security lets others only wait for it.
        handle_->mutex.reset(OpenMutexW(SYNCHRONIZE, FALSE, wideName.c_str()));
    }
    if (!handle_->mutex) {
        win32::ThrowLastError("Cannot make the lock \"" + name + "\"");
    }
}

NamedLock::~NamedLock() {
    if (held_) {
        ReleaseMutex(handle_->mutex.get());
    }
}

bool NamedLock::TryAcquire() {
    // An abandoned lock: its holder ended without releasing it, and this thread holds it now.
    const DWORD result = WaitForSingleObject(handle_->mutex.get(), 0);
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    return held_;
}

bool NamedLock::WaitUntilFree(const StopSignal& stop) const {
    while (!stop.Requested()) {
        const DWORD result = WaitForSingleObject(handle_->mutex.get(),
                                                 static_cast<DWORD>(kStopPollInterval.count()));
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
            // A lock that may only be waited for cannot be released: it stays with this thread
            // until the thread ends, when the system counts it abandoned, that is free.
            ReleaseMutex(handle_->mutex.get());
            return true;
        }
        if (result == WAIT_FAILED) {
            win32::ThrowLastError("Cannot wait for a lock");
        }
    }
    return false;
}

std::string DirectoryLockName(const std::string& prefix, const std::string& path) {
    std::array<char, 17> hash{};
    std::snprintf(hash.data(), hash.size(), "%016llx",
                  static_cast<unsigned long long>(Hash(CaseFolded(ResolvedPath(path)))));
    return prefix + hash.data();
}

} // namespace platform
