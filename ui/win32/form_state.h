#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include "ui/form.h"
#include "ui/win32/window_handles.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the Win32 implementation keeps of a form and its controls. The automation hook reads it too.
namespace ui::detail {

struct ControlState {
    FormState* form = nullptr;
    ControlKind kind = ControlKind::Label;
    std::string name;
    unsigned options = 0;
    unsigned anchors = 0;
    int modalResult = mrNone;
    Colour colour = Colour::Inherit;
    Colour textColour = Colour::Inherit;
    int id = 0;          // command id of a windowed control, timer id of a timer
    RECT design{};       // in the client area of the form at its design size, screen pixels
    RECT bounds{};       // where it is now
    std::string caption; // the text the program gave the control
    bool enabled = true; // of a control without a window of its own
    bool visible = true; // of a control without a window of its own
    bool memoHasLines = false;
    int interval = 0;
    HICON icon = nullptr;   // shared system or resource icon, never destroyed
    win32::UniqueFont font; // its own font, when its row asks for one
    win32::UniqueWindow window;
    std::function<void()> onClick;

    [[nodiscard]] HWND Handle() const { return window.get(); }
    [[nodiscard]] HFONT Font() const;
};

struct FormState {
    BorderStyle border = BorderStyle::Dialog;
    SIZE designClient{};
    SIZE minOuter{};
    SIZE maxOuter{};
    Colour colour = Colour::ButtonFace;
    bool centred = true; // on the screen, each time it shows
    std::string fontFace;
    int fontHeight = 0;
    win32::UniqueFont font;
    std::vector<std::unique_ptr<ControlState>> controls;
    ControlState* defaultButton = nullptr;
    ControlState* cancelButton = nullptr;
    HWND focus = nullptr; // the control that gets the keyboard focus when the form is activated
    int modalResult = mrNone;
    bool modal = false;
    bool mainForm = false;
    std::function<void()> onShow;
    std::function<bool()> onCloseQuery;
    win32::UniqueWindow window; // last: destroyed first, while its controls' fonts still exist

    [[nodiscard]] HWND Handle() const { return window.get(); }
    [[nodiscard]] FontSpec BaseFont() const { return FontSpec{fontFace, fontHeight}; }
};

// The form that owns a top-level window, or nullptr for windows that are not forms of the program.
FormState* FormFromWindow(HWND window);

// The control of form whose window is window (or contains it), or nullptr.
ControlState* ControlFromWindow(const FormState& form, HWND window);

// Kinds without a window of their own: the form paints them.
bool IsGraphic(ControlKind kind);

// A label used as a link: the mouse and the keyboard can press it like a button.
bool IsLink(const ControlState& control);

// A click on the control, by mouse or keyboard: a button sets the form's modal result, then the
// control's click handler runs.
void ClickControl(ControlState& control);

// A request to close the form (close box, Alt+F4, Close): asks the close-query handler, then ends a
// modal form with mrCancel, ends the event loop for the main form, or hides any other form.
void RequestClose(FormState& form);

} // namespace ui::detail
