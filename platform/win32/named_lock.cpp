#include "platform/named_lock.h"

#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace platform {
namespace {

// The path the system resolves path to: the same text for a relative path, a short name, a
// different case or a path through a link. A directory that cannot be opened keeps its full path.
std::wstring ResolvedPath(const std::string& path) {
    const std::wstring wide = win32::Widen(path);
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

} // namespace

struct NamedLock::Handle {
    win32::UniqueKernelHandle mutex;
};

NamedLock::NamedLock(const std::string& name) : handle_(std::make_unique<Handle>()) {
    handle_->mutex.reset(CreateMutexW(nullptr, FALSE, win32::Widen(name).c_str()));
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
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(Hash(CaseFolded(ResolvedPath(path)))));
    return prefix + hash;
}

} // namespace platform
