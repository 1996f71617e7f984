/*
 * Connects to the window system on one background thread, with GetDesktopWindow as the call that
 * sets it off. The mutex guards the thread object and stays locked during the join, so callers
 * arriving meanwhile wait as well.
 */
#include "platform/win32/display_connection.h"

#include "platform/system_error.h"
#include "platform/worker_thread.h"

#include <windows.h>

#include <mutex>
#include <optional>

namespace platform::win32 {

namespace {

std::mutex connectionMutex;
std::optional<WorkerThread> connection;

} // namespace

void StartDisplayConnection() {
    const std::lock_guard lock(connectionMutex);
    if (connection) {
        return;
    }
    try {
        connection.emplace([] { GetDesktopWindow(); });
    } catch (const SystemError&) {
        // Then the first window connects on its own.
    }
}

void AwaitDisplayConnection() {
    const std::lock_guard lock(connectionMutex);
    if (connection) {
        connection->Join();
    }
}

} // namespace platform::win32
