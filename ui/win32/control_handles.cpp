/*
 * Carries out the calls a form makes on its controls, each working on the shared ControlState
 * behind the handle. Where a control has a window, that window holds the current text, check,
 * enabled and visible state and is asked for it; a control without one, such as a timer or
 * picture, keeps these in its ControlState fields. Check boxes, radio buttons, memos and progress
 * bars go straight to window messages, so they need their window to exist. Changes that can alter
 * a control's look also resize or repaint it.
 */
#include "ui/form.h"

#include "platform/win32/last_error.h"
#include "ui/win32/controls.h"
#include "ui/win32/form_state.h"
#include "ui/win32/graphic_controls.h"
#include "ui/win32/label_controls.h"
#include "ui/win32/window_text.h"

#include <commctrl.h>

#include <algorithm>

namespace ui {
namespace {

bool IsButtonChecked(const detail::ControlState& control) {
    return SendMessageA(control.Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetButtonCheck(const detail::ControlState& control, bool checked) {
    SendMessageA(control.Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ReportClick(detail::ControlState& control) {
    if (control.onClick) {
        control.onClick();
    }
}

// The radio buttons that share a group with button: the run of radio buttons around it that
// starts at a group start.
void ClearGroupSiblings(const detail::ControlState& button) {
    // button must already be in its form's list, since the walk below starts from its place there.
    // For rows A (group start), B, C, D (group start) and button C, the walk goes back to A, then
    // clears A and B, skips C and stops at D. A control of another kind ends the group too.
    const auto& controls = button.form->controls;
    const auto self = std::find_if(controls.begin(), controls.end(),
                                   [&](const auto& control) { return control.get() == &button; });
    auto first = self;
    while (first != controls.begin() && ((*first)->options & option::GroupStart) == 0 &&
           (*std::prev(first))->kind == ControlKind::RadioButton) {
        --first;
    }
    for (auto it = first; it != controls.end() && (*it)->kind == ControlKind::RadioButton; ++it) {
        if (it != first && ((*it)->options & option::GroupStart) != 0) {
            break;
        }
        if (it != self) {
            SetButtonCheck(**it, false);
        }
    }
}

} // namespace

const std::string& Control::Name() const {
    return State().name;
}

std::string Control::Caption() const {
    // Text typed by the user reaches only the window, so the stored caption may be behind it.
    return State().Handle() != nullptr ? win32::WindowText(State().Handle()) : State().caption;
}

void Control::SetCaption(const std::string& caption) {
    detail::ControlState& control = State();
    if (control.Handle() == nullptr) {
        control.caption = caption;
        win32::InvalidateGraphic(control);
        return;
    }
    control.caption = caption;
    SetWindowTextA(control.Handle(), caption.c_str());
    if (control.kind == ControlKind::Label && (control.options & option::AutoSize) != 0) {
        win32::FitLabelToText(control);
    } else {
        // The new text may need more room than the control has, or less than before.
        win32::MoveControl(control, control.bounds);
    }
    if (control.kind == ControlKind::Label) {
        InvalidateRect(control.Handle(), nullptr, TRUE);
    }
}

bool Control::Enabled() const {
    return State().Handle() != nullptr ? IsWindowEnabled(State().Handle()) != FALSE
                                       : State().enabled;
}

void Control::SetEnabled(bool enabled) {
    detail::ControlState& control = State();
    if (control.Handle() != nullptr) {
        EnableWindow(control.Handle(), enabled ? TRUE : FALSE);
        return;
    }
    // Only a real change touches the system timer: starting one that already runs would begin its
    // interval again.
    if (control.kind == ControlKind::Timer && enabled != control.enabled) {
        if (enabled) {
            win32::StartTimer(control);
        } else {
            KillTimer(control.form->Handle(), static_cast<UINT_PTR>(control.id));
        }
    }
    // Set after StartTimer, which throws on failure, so a timer that did not start still counts as
    // disabled.
    control.enabled = enabled;
    win32::InvalidateGraphic(control);
}

bool Control::Visible() const {
    return State().Handle() != nullptr
               ? (GetWindowLongPtrA(State().Handle(), GWL_STYLE) & WS_VISIBLE) != 0
               : State().visible;
}

void Control::SetVisible(bool visible) {
    detail::ControlState& control = State();
    if (control.Handle() != nullptr) {
        ShowWindow(control.Handle(), visible ? SW_SHOWNA : SW_HIDE);
        return;
    }
    control.visible = visible;
    win32::InvalidateGraphic(control);
}

void Control::SetFocus() {
    detail::ControlState& control = State();
    if (control.Handle() == nullptr) {
        return;
    }
    // Remembered even when the focus cannot move yet; setting it while another window is active
    // would activate this form.
    control.form->focus = control.Handle();
    if (IsWindowVisible(control.form->Handle()) != FALSE &&
        GetActiveWindow() == control.form->Handle()) {
        ::SetFocus(control.Handle());
    }
}

bool CheckBox::Checked() const {
    return IsButtonChecked(State());
}

void CheckBox::SetChecked(bool checked) {
    // BM_SETCHECK sends no click notification, so the handler is called here, after the new state
    // is in place. An unchanged value calls nothing, which also ends a handler that sets the same
    // value again.
    if (checked != Checked()) {
        SetButtonCheck(State(), checked);
        ReportClick(State());
    }
}

bool RadioButton::Checked() const {
    return IsButtonChecked(State());
}

void RadioButton::SetChecked(bool checked) {
    if (checked == Checked()) {
        return;
    }
    SetButtonCheck(State(), checked);
    if (checked) {
        // BM_SETCHECK leaves the other buttons of the group alone. They are cleared before the
        // handler runs, so it finds just one selected; unchecking a button reports nothing and can
        // leave the group without a selection.
        ClearGroupSiblings(State());
        ReportClick(State());
    }
}

void Memo::Clear() {
    SetWindowTextA(State().Handle(), "");
    State().memoHasLines = false;
}

void Memo::AddLine(const std::string& line) {
    // The flag tells an empty memo from one holding a single empty line: adding "" and then "a"
    // gives a blank line followed by "a", while "a" after Clear stands alone.
    const std::string text = State().memoHasLines ? Text() + "\r\n" + line : line;
    SetWindowTextA(State().Handle(), text.c_str());
    State().memoHasLines = true;
}

void Memo::SetLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // Compares addresses, not text, so a later line equal to the first still gets its
        // separator.
        if (&line != &lines.front()) {
            text += "\r\n";
        }
        text += line;
    }
    SetWindowTextA(State().Handle(), text.c_str());
    State().memoHasLines = !lines.empty();
}

std::string Memo::Text() const {
    return win32::WindowText(State().Handle());
}

int ProgressBar::Position() const {
    return static_cast<int>(SendMessageA(State().Handle(), PBM_GETPOS, 0, 0));
}

void ProgressBar::SetPosition(int position) {
    SendMessageA(State().Handle(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

int ProgressBar::Max() const {
    // FALSE asks for the upper limit of the range.
    return static_cast<int>(SendMessageA(State().Handle(), PBM_GETRANGE, FALSE, 0));
}

void ProgressBar::SetMax(int max) {
    SendMessageA(State().Handle(), PBM_SETRANGE32, 0, max);
}

void ProgressBar::SetMarquee(bool marquee) {
    HWND bar = State().Handle();
    const LONG_PTR style = GetWindowLongPtrA(bar, GWL_STYLE);
    // Repeating the present mode would only disturb a running animation.
    if (((style & PBS_MARQUEE) != 0) == marquee) {
        return;
    }
    // The style comes first, since PBM_SETMARQUEE starts the animation only on a bar that has it.
    SetWindowLongPtrA(bar, GWL_STYLE, marquee ? style | PBS_MARQUEE : style & ~PBS_MARQUEE);
    SendMessageA(bar, PBM_SETMARQUEE, marquee ? TRUE : FALSE, 0);
}

void ProgressBar::StepIt() {
    SendMessageA(State().Handle(), PBM_STEPIT, 0, 0);
}

} // namespace ui
