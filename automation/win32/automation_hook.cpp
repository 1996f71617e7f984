/*
 * Watches the windows of one thread for a test script and feeds them keys and timed steps. All
 * state lives in the single watcher: Watch builds it, StopWatching takes it down, and while it is
 * null the callbacks just pass messages on and Then does nothing. A window that appears travels
 * from WatchMessages through a posted notice to OnWindowShown, which arms a watchdog and calls the
 * handler; one that hides or is destroyed loses its watchdog and its steps at once. Nothing here
 * is locked, so the calls belong on the watched thread.
 */
#include "automation/automation.h"

#include "platform/win32/last_error.h"
#include "ui/win32/form_state.h"
#include "ui/win32/window_handles.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <memory>
#include <utility>

// How the hook works: a per-thread WH_CALLWNDPROC hook sees WM_SHOWWINDOW for every window of the
// thread. For a top-level form of the program or a system dialog (#32770) it posts a notice to a
// message-only helper window; whichever event loop runs next (the program's, a modal form's, or
// MessageBoxA's own) dispatches the notice, and the handler runs there, on the one UI thread, with
// the window shown and initialised. Watchdog timers and the steps of Window::Then are timers of the
// helper window; WM_TIMER comes only once no posted input is left, so a step sees the effect of
// the keys posted before it. Keys go out one at a time, each to the control that has the focus
// once the one before has been handled, as the keyboard's do.
namespace ui::automation {
namespace {

constexpr UINT WindowShown = WM_APP + 1;
constexpr UINT KeyHandled = WM_APP + 2;
constexpr const char* HelperClassName = "TrolvikAutoUpdateAutomation";
constexpr UINT StepDelayMs = 20;

struct PendingStep {
    UINT_PTR timer = 0;
    HWND window = nullptr;
    std::function<void(Window&)> step;
};

// The receiving control is not stored, because it is known only when the key's turn comes: PostKey
// asks for the focus then.
struct PendingKey {
    HWND window = nullptr;
    WORD virtualKey = 0;
    bool alt = false;
};

// Members are destroyed in reverse order, so hook goes before helper, the window its procedure
// posts to.
struct Watcher {
    WindowHandler handler;
    FailureHandler onFailure;
    std::chrono::milliseconds timeout{};
    ui::win32::UniqueWindow helper;
    ui::win32::UniqueHook hook;
    std::vector<std::pair<UINT_PTR, HWND>> watchdogs;
    std::vector<PendingStep> steps;
    std::deque<PendingKey> keys;
    // True from the posting of a key until its KeyHandled notice is dispatched; keys pressed
    // meanwhile wait in keys.
    bool keyInFlight = false;
    // Watchdogs and steps draw their timer numbers from this one counter, so a number stands in
    // only one of the two lists and OnTimer can tell them apart.
    UINT_PTR nextTimer = 1;
};

std::unique_ptr<Watcher> watcher;

std::string CaptionOf(HWND window) {
    return Window(reinterpret_cast<std::uintptr_t>(window)).Caption();
}

void Fail(const std::string& message) {
    if (watcher && watcher->onFailure) {
        watcher->onFailure(message);
    }
}

bool IsWatchedKind(HWND window) {
    if ((GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0) {
        return false;
    }
    if (detail::FormFromWindow(window) != nullptr) {
        return true;
    }
    // A longer class name is cut to 15 characters, which still cannot equal the six of "#32770".
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    return lstrcmpA(className, "#32770") == 0;
}

// Steps of a window that hides or goes away can no longer run: that is a failure of the script.
void DropSteps(HWND window) {
    auto& steps = watcher->steps;
    // The partition keeps the steps of the closing window intact behind gone, where the loop still
    // needs their timer numbers; std::remove_if would leave them unspecified. A window that first
    // hides and is then destroyed comes here twice, but the second time no step is left to report.
    const auto gone = std::stable_partition(
        steps.begin(), steps.end(), [&](const PendingStep& s) { return s.window != window; });
    for (auto it = gone; it != steps.end(); ++it) {
        KillTimer(watcher->helper.get(), it->timer);
        Fail("The window '" + CaptionOf(window) + "' closed before its next step");
    }
    steps.erase(gone, steps.end());
}

void DisarmWatchdog(HWND window) {
    auto& watchdogs = watcher->watchdogs;
    for (auto it = watchdogs.begin(); it != watchdogs.end();) {
        if (it->second == window) {
            KillTimer(watcher->helper.get(), it->first);
            it = watchdogs.erase(it);
        } else {
            ++it;
        }
    }
}

LRESULT CALLBACK WatchMessages(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && watcher) {
        const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        const bool shown = call.message == WM_SHOWWINDOW && call.wParam != FALSE;
        const bool gone =
            (call.message == WM_SHOWWINDOW && call.wParam == FALSE) || call.message == WM_DESTROY;
        if ((shown || gone) && IsWatchedKind(call.hwnd)) {
            if (shown) {
                // The hook runs before the window's own procedure gets the message, so the window
                // is not on screen yet. A posted notice lets the showing finish first.
                PostMessageA(watcher->helper.get(), WindowShown,
                             reinterpret_cast<WPARAM>(call.hwnd), 0);
            } else {
                DisarmWatchdog(call.hwnd);
                DropSteps(call.hwnd);
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Runs the handler or a step so that no std::exception travels on through the window procedure
// into the system's dispatching code. The error is reported and the window dismissed, since the
// script that would have closed it has stopped.
void RunGuarded(HWND window, const std::function<void(Window&)>& action) {
    Window seen(reinterpret_cast<std::uintptr_t>(window));
    try {
        action(seen);
    } catch (const std::exception& error) {
        Fail(std::string("In the window '") + seen.Caption() + "': " + error.what());
        seen.Dismiss();
    }
}

void OnWindowShown(HWND window) {
    // The window may have closed or hidden again between the posting of the notice and its
    // arrival.
    if (IsWindow(window) == FALSE || IsWindowVisible(window) == FALSE) {
        return;
    }
    const UINT_PTR timer = watcher->nextTimer++;
    // The watchdog is armed before the handler runs, so a handler that fails or leaves the window
    // open is covered too.
    watcher->watchdogs.emplace_back(timer, window);
    SetTimer(watcher->helper.get(), timer, static_cast<UINT>(watcher->timeout.count()), nullptr);
    RunGuarded(window, watcher->handler);
}

void OnTimer(UINT_PTR timer) {
    // A window timer repeats until it is killed. Killing it first makes each watchdog and step
    // fire once, even when the action below runs an event loop of its own.
    KillTimer(watcher->helper.get(), timer);
    auto& watchdogs = watcher->watchdogs;
    const auto watchdog = std::find_if(watchdogs.begin(), watchdogs.end(),
                                       [&](const auto& entry) { return entry.first == timer; });
    if (watchdog != watchdogs.end()) {
        HWND window = watchdog->second;
        watchdogs.erase(watchdog);
        Window stuck(reinterpret_cast<std::uintptr_t>(window));
        if (stuck.IsOpen()) {
            Fail("The window '" + stuck.Caption() + "' was still open after " +
                 std::to_string(watcher->timeout.count()) + " ms");
            stuck.Dismiss();
        }
        return;
    }
    auto& steps = watcher->steps;
    const auto step = std::find_if(steps.begin(), steps.end(),
                                   [&](const PendingStep& s) { return s.timer == timer; });
    if (step != steps.end()) {
        // The step is moved out and erased before it runs, because it may call Then, and a
        // push_back into the same vector would invalidate the iterator and the running function.
        const PendingStep due = std::move(*step);
        steps.erase(step);
        RunGuarded(due.window, due.step);
    }
}

WORD VirtualKey(Key key) {
    switch (key) {
    case Key::Enter:
        return VK_RETURN;
    case Key::Escape:
        return VK_ESCAPE;
    case Key::Tab:
        return VK_TAB;
    case Key::Space:
        break;
    }
    return VK_SPACE;
}

// With Alt held the keys are system keys, and their context bit says so.
void PostKey(const PendingKey& key) {
    // The key goes to the focused control only if that is the window itself or lies inside it;
    // focus in another window must not draw the key away.
    HWND window = key.window;
    HWND focus = GetFocus();
    HWND target =
        focus != nullptr && (focus == window || IsChild(window, focus) != FALSE) ? focus : window;
    const auto scanCode = static_cast<LPARAM>(MapVirtualKeyA(key.virtualKey, MAPVK_VK_TO_VSC));
    // Bits 0 to 15 hold the repeat count, bits 16 to 23 the scan code. Bits 30 and 31 mark a key
    // that was down and is now released. Escape has scan code 1, so down is 0x00010001 and up is
    // 0xC0010001; with Alt, bit 29 is set in both.
    const LPARAM down = 1 | (scanCode << 16) | (key.alt ? LPARAM{1} << 29 : 0);
    const LPARAM up = down | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    PostMessageA(target, key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key.virtualKey, down);
    PostMessageA(target, key.alt ? WM_SYSKEYUP : WM_KEYUP, key.virtualKey, up);
}

void SendNextKey() {
    watcher->keyInFlight = false;
    // Keys for windows that no longer exist are skipped. The loop ends with one key posted or the
    // queue empty.
    while (!watcher->keys.empty() && !watcher->keyInFlight) {
        const PendingKey key = watcher->keys.front();
        watcher->keys.pop_front();
        if (IsWindow(key.window) != FALSE) {
            PostKey(key);
            // This notice lines up behind the key's two messages in the same thread's queue, so it
            // arrives after they were dispatched. With Tab and then Space queued, Space is posted
            // only now and reaches the control Tab moved to. As the next key is posted while the
            // notice is handled, the queue does not run dry between keys and a step's timer cannot
            // slip in.
            PostMessageA(watcher->helper.get(), KeyHandled, 0, 0);
            watcher->keyInFlight = true;
        }
    }
}

LRESULT CALLBACK HelperProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (watcher && message == WindowShown) {
        OnWindowShown(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    if (watcher && message == KeyHandled) {
        SendNextKey();
        return 0;
    }
    if (watcher && message == WM_TIMER) {
        OnTimer(wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateHelperWindow() {
    // Registered once per process, as a second registration of the same name would fail; later
    // calls of Watch reuse the class.
    static const ATOM registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = HelperProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = HelperClassName;
        return RegisterClassExA(&windowClass);
    }();
    if (registered == 0) {
        platform::win32::ThrowLastError("Cannot register the automation window class");
    }
    HWND helper = CreateWindowExA(0, HelperClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (helper == nullptr) {
        platform::win32::ThrowLastError("Cannot create the automation window");
    }
    return helper;
}

void QueueKey(const PendingKey& key) {
    if (!watcher) {
        // Without a watcher there is no helper window to tell when a key has been handled, so the
        // key goes out at once to whatever has the focus now.
        PostKey(key);
        return;
    }
    watcher->keys.push_back(key);
    if (!watcher->keyInFlight) {
        SendNextKey();
    }
}

} // namespace

void Window::PressKey(Key key) const {
    QueueKey(PendingKey{reinterpret_cast<HWND>(handle_), VirtualKey(key)});
}

void Window::PressAccessKey(char letter) const {
    // The virtual key of a letter is its capital.
    const auto virtualKey = static_cast<WORD>(std::toupper(static_cast<unsigned char>(letter)));
    // 'n' becomes 'N', virtual key 0x4E, and the last value makes PostKey send it as a system key.
    QueueKey(PendingKey{reinterpret_cast<HWND>(handle_), virtualKey, true});
}

void Window::Then(std::function<void(Window&)> step) const {
    if (!watcher) {
        return;
    }
    const UINT_PTR timer = watcher->nextTimer++;
    watcher->steps.push_back(PendingStep{timer, reinterpret_cast<HWND>(handle_), std::move(step)});
    SetTimer(watcher->helper.get(), timer, StepDelayMs, nullptr);
}

void Watch(WindowHandler handler, FailureHandler onFailure, std::chrono::milliseconds timeout) {
    // The old watcher goes first, so its unfinished steps are reported to its own failure handler
    // and not to the new one.
    StopWatching();
    auto fresh = std::make_unique<Watcher>();
    fresh->handler = std::move(handler);
    fresh->onFailure = std::move(onFailure);
    fresh->timeout = timeout;
    fresh->helper.reset(CreateHelperWindow());
    fresh->hook.reset(
        SetWindowsHookExA(WH_CALLWNDPROC, WatchMessages, nullptr, GetCurrentThreadId()));
    if (!fresh->hook) {
        platform::win32::ThrowLastError("Cannot hook the window messages");
    }
    // Set last: the hook is already live while fresh is being filled, and until this line
    // WatchMessages finds no watcher and only passes messages on.
    watcher = std::move(fresh);
}

void StopWatching() {
    if (!watcher) {
        return;
    }
    // Reporting comes before the reset, because Fail reaches the failure handler through watcher.
    for (const PendingStep& step : watcher->steps) {
        Fail("A step for the window '" + CaptionOf(step.window) + "' never ran");
    }
    // reset() clears the pointer before it deletes the object, so callbacks that run while the
    // hook and the helper window go find no watcher.
    watcher.reset();
}

} // namespace ui::automation
