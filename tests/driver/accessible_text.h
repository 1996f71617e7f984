#pragma once
#ifndef _WIN32
#error "the window driver is a Windows program"
#endif

#include <windows.h>

#include <string>

// What assistive tools read of a control through the accessibility interface of its window: the
// name (a label, the text of a button) and the value (the content of a text field).
struct AccessibleText {
    std::string name;
    std::string value;
};

// Both empty when the window gives no accessible object. COM must be initialised on the calling
// thread.
AccessibleText ReadAccessibleText(HWND control);
