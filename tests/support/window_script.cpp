/*
 * Plays a queue of expected windows against those that ui::automation reports. Expect appends
 * steps, OnWindow takes one from the front for each window while there are any, and the destructor
 * reports what is left. Failures are recorded with ADD_FAILURE, which lets the test run on.
 */
#include "tests/support/window_script.h"

#include <gtest/gtest.h>

#include <utility>

namespace test_support {

void PressEnter(Window& window) {
    window.PressKey(Key::Enter);
}

void PressEscape(Window& window) {
    window.PressKey(Key::Escape);
}

void CloseBox(Window& window) {
    window.CloseFromTitleBar();
}

void ExpectBounds(const ui::Bounds& actual, const ui::Bounds& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
}

void ExpectBounds(const Window& window, const std::string& control, const ui::Bounds& expected) {
    // Adds the control's name to failures below, which otherwise show only the side and the
    // numbers.
    SCOPED_TRACE(control);
    ExpectBounds(window.Control(control).bounds, expected);
}

WindowScript::WindowScript(std::chrono::milliseconds timeout) {
    ui::automation::Watch([this](Window& window) { OnWindow(window); },
                          [](const std::string& failure) { ADD_FAILURE() << failure; }, timeout);
}

WindowScript::~WindowScript() {
    // Must come first: the callback holds this object's address and changes steps_, which the loop
    // reads.
    ui::automation::StopWatching();
    for (const Step& step : steps_) {
        ADD_FAILURE() << "The window '" << step.caption << "' never appeared";
    }
}

WindowScript& WindowScript::Expect(std::string caption, Action action) {
    steps_.push_back(Step{std::move(caption), std::move(action)});
    return *this;
}

void WindowScript::OnWindow(Window& window) {
    ++seen_;
    if (steps_.empty()) {
        ADD_FAILURE() << "Unexpected window '" << window.Caption() << "'";
        window.Dismiss();
        return;
    }
    const Step step = std::move(steps_.front());
    // The step is gone before its action runs, so a window reported during the action meets the
    // next step.
    steps_.pop_front();
    // A mismatch uses up the step as well: if A and B are expected and B comes first, the step for
    // B still waits.
    if (window.Caption() != step.caption) {
        ADD_FAILURE() << "Expected the window '" << step.caption << "', but '" << window.Caption()
                      << "' appeared";
        window.Dismiss();
        return;
    }
    step.action(window);
}

} // namespace test_support
