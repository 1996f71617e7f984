#pragma once

#include "platform/stop_signal.h"

#include <memory>
#include <string>

namespace platform {

// A lock that one thread of all the programs on the system holds at a time, known by its name: a
// named mutex. A program that ends while it holds the lock (killed, or crashed) leaves it free.
class NamedLock {
public:
    // Makes or opens the lock; throws SystemError when the system refuses. Every account may wait
    // for a lock this makes; a lock made under another account that lets this one only wait
    // (SYNCHRONIZE) is opened for that, and is then waited for and taken all the same.
    explicit NamedLock(const std::string& name);
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;
    NamedLock(NamedLock&&) = delete;
    NamedLock& operator=(NamedLock&&) = delete;
    // Releases the lock when this object holds it; on the thread that acquired it.
    ~NamedLock();

    // Takes the lock for the calling thread when it is free; false when someone else holds it.
    [[nodiscard]] bool TryAcquire();

    // Waits, on any thread, until nobody holds the lock, without keeping it (but a lock that may
    // only be waited for, which stays with the thread until it ends); false when stop was
    // requested first.
    [[nodiscard]] bool WaitUntilFree(const StopSignal& stop) const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    bool held_ = false;
};

// A lock name for the directory at path, the same for every spelling of the same directory: it is
// derived from the directory's full path with case folded, as the file system compares names.
[[nodiscard]] std::string DirectoryLockName(const std::string& prefix, const std::string& path);

} // namespace platform
