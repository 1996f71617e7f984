/*
 * Takes messages one at a time, offers them to the forms' keyboard rules and dispatches the rest
 * to the window procedures. An exception from a handler is parked by RunHandler and leaves through
 * PumpMessage once dispatching is over. The parked error and the terminated flag are plain file
 * variables without locking.
 */
#include "ui/win32/message_pump.h"

#include "platform/win32/last_error.h"
#include "ui/win32/form_keys.h"

#include <windows.h>

#include <exception>
#include <utility>

namespace ui::win32 {
namespace {

std::exception_ptr handlerError;
bool terminated = false;

void Deliver(MSG& message) {
    if (HandleFormKey(message)) {
        return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

} // namespace

bool PumpMessage(bool wait) {
    MSG message{};
    if (wait) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1) {
            platform::win32::ThrowLastError("Cannot read the event queue");
        }
    } else if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) == FALSE) {
        return false;
    }
    // GetMessageA reports WM_QUIT by returning 0, PeekMessageA hands it over like other messages;
    // testing the message itself covers both.
    if (message.message == WM_QUIT) {
        terminated = true;
        return false;
    }
    Deliver(message);
    RethrowHandlerError();
    return true;
}

void RunHandler(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (...) {
        // Later errors are dropped while the first still waits.
        if (!handlerError) {
            handlerError = std::current_exception();
        }
    }
}

void RethrowHandlerError() {
    if (handlerError) {
        // Emptied before throwing, so that the next message does not raise the same error again.
        std::rethrow_exception(std::exchange(handlerError, nullptr));
    }
}

bool IsTerminated() {
    return terminated;
}

void SetTerminated(bool value) {
    terminated = value;
}

} // namespace ui::win32
