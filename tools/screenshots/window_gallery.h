#pragma once

#include "automation/automation.h"

#include <functional>
#include <string>

// Every window of the program with typical content, shown one after the other: for the
// screenshots, and for the test that looks at every window at each display scale.
namespace window_gallery {

// Closes a window the way a user would.
using CloseStep = std::function<void(ui::automation::Window&)>;

// Meets one window once it has been painted (a window that changes by itself once it has run a
// while): name is its name among the screenshots. The visit calls close once, at once or from a
// later step of the window.
using Visit = std::function<void(const std::string& name, ui::automation::Window& window,
                                 const CloseStep& close)>;

// Shows every window in turn, each met by visit; returns when the last one has closed. The
// application must be initialised. A window that is not met in time, or an error of a step, goes
// to onFailure.
void ShowEveryWindow(Visit visit, ui::automation::FailureHandler onFailure);

} // namespace window_gallery
