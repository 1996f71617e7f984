#pragma once

#include "ui/form.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Lets code in the same process, a test, see every top-level window the program shows (its own
// forms and the system's message boxes), read their state and drive them with real input. All of
// it runs on the user-interface thread, inside whatever event loop is running at the time; a
// modal window is handled from inside its own loop. Nothing is hooked until Watch is called.
namespace ui::automation {

enum class Key { Enter, Escape, Tab, Space };

struct ControlInfo {
    std::string name; // the control's name in a form of the program; its text in a system box
    ControlKind kind = ControlKind::Label;
    std::string caption;
    Bounds bounds; // in the window's client area, pixels at 96 dpi
    // What the control covers on screen, in the same measure; a text that does not fit its bounds
    // may reach past them.
    Bounds covered;
    // The typeface and weight its text is drawn in, as the system chose them, and as asked for:
    // a system that lacks a face draws another.
    std::string face;
    bool bold = false;
    std::string faceAsked;
    bool boldAsked = false;
    bool enabled = false;
    bool visible = false;
    bool checked = false;
    bool focused = false;
    int lines = 0; // the display lines of a multi-line text, wrapped lines included
};

struct Frame {
    bool titleBar = false;
    bool closeBox = false;
    bool resizable = false;
    bool minimizeBox = false;
    bool maximizeBox = false;
};

// A top-level window seen from outside. Cheap to copy; it may outlive the window, which IsOpen
// tells.
class Window {
public:
    explicit Window(std::uintptr_t handle) : handle_(handle) {}

    [[nodiscard]] bool IsOpen() const; // exists and is visible
    [[nodiscard]] bool IsProgramForm() const;
    [[nodiscard]] std::string Caption() const;
    [[nodiscard]] Size ClientSize() const;     // pixels at 96 dpi
    [[nodiscard]] Bounds ScreenBounds() const; // the outer rectangle in screen pixels
    [[nodiscard]] Frame FrameKind() const;
    [[nodiscard]] bool Enabled() const;

    [[nodiscard]] std::vector<ControlInfo> Controls() const;
    // By name, else by caption with access-key marks removed. Throws Exception when there is none.
    [[nodiscard]] ControlInfo Control(std::string_view nameOrCaption) const;
    // The name of the control with the keyboard focus; empty when none of them has it.
    [[nodiscard]] std::string FocusedControl() const;
    // Whether the window has parts that still wait to be painted.
    [[nodiscard]] bool NeedsPainting() const;
    // The pixels inside the control's rectangle that differ from the colour of the window's face,
    // as it is on screen now.
    [[nodiscard]] int InkPixels(std::string_view nameOrCaption) const;

    // Real input, posted to the window's event queue for the running loop to deliver.
    // A key goes to the control with the focus (the window itself when none has it).
    void PressKey(Key key) const;
    // Alt and a letter, as a user presses an access key.
    void PressAccessKey(char letter) const;
    // A click on an enabled, visible button or link label. Throws Exception otherwise.
    void Click(std::string_view nameOrCaption) const;
    // Replaces the text of an edit field, or of the field of a combo box, as typing over it would.
    // Throws Exception when there is no such control that is enabled and visible.
    void EnterText(std::string_view nameOrCaption, const std::string& text) const;
    // The close box of the title bar. Throws Exception when the window has none.
    void CloseFromTitleBar() const;
    // Gives the window this outer size in 96-dpi pixels, within its limits, as dragging its frame
    // would.
    void Resize(int outerWidth, int outerHeight) const;
    // Closes the window whatever it is: the close request of a form, the cancel (else the first)
    // button of a system box.
    void Dismiss() const;
    // Tells the window that the user's session ends now, as the system does at log-off; posted,
    // so that any thread may call it without waiting for the window.
    void EndSession() const;

    // Runs step once the input posted so far has been delivered. A window that closes before
    // that is reported to the failure handler.
    void Then(std::function<void(Window&)> step) const;

    [[nodiscard]] std::uintptr_t Handle() const { return handle_; }

private:
    std::uintptr_t handle_;
};

using WindowHandler = std::function<void(Window&)>;
using FailureHandler = std::function<void(const std::string&)>;

// From now on calls handler each time a top-level window of this thread becomes visible. An error
// that leaves handler or a step, and a window still open timeout after it appeared, are reported to
// onFailure, and the window is dismissed so that no loop waits forever.
void Watch(WindowHandler handler, FailureHandler onFailure, std::chrono::milliseconds timeout);

// Removes the hook; steps that never ran are reported to the failure handler first.
void StopWatching();

} // namespace ui::automation
