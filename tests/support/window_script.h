#pragma once

#include "automation/automation.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>

namespace test_support {

using ui::automation::Key;
using ui::automation::Window;

// Answers a window the way a user does, for tables of answers.
void PressEnter(Window& window);
void PressEscape(Window& window);
void CloseBox(Window& window);

// Compares bounds side by side, so that a failure names the side that is off.
void ExpectBounds(const ui::Bounds& actual, const ui::Bounds& expected);

// The bounds of the window's control of that name.
void ExpectBounds(const Window& window, const std::string& control, const ui::Bounds& expected);

// How long a test keeps the game's please-wait notice (TUpdater::KeepStartNoticeFor) instead of
// the program's two seconds: long enough for a script to see the notice.
inline constexpr std::chrono::milliseconds kQuickNotice{250};

// The windows a test expects, in order: each step names the caption of the window and what to do
// there. A window that was not expected, or that has a different caption, fails the test and is
// dismissed; so is a window still open after the timeout. Steps left over when the script ends
// fail the test too. One script at a time; it watches from construction to destruction.
class WindowScript {
public:
    using Action = std::function<void(Window&)>;

    explicit WindowScript(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~WindowScript();
    WindowScript(const WindowScript&) = delete;
    WindowScript& operator=(const WindowScript&) = delete;

    WindowScript& Expect(std::string caption, Action action);

    // Windows seen so far, in the order in which they appeared.
    [[nodiscard]] int WindowsSeen() const { return seen_; }

private:
    struct Step {
        std::string caption;
        Action action;
    };

    void OnWindow(Window& window);

    std::deque<Step> steps_;
    int seen_ = 0;
};

} // namespace test_support
