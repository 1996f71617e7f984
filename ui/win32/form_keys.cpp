/*
 * Handles keys meant for the program's forms before they are dispatched: Enter and Esc are turned
 * into button clicks here, and other keys go to IsDialogMessageA.
 */
#include "ui/win32/form_keys.h"

#include "ui/win32/form_state.h"

namespace ui::win32 {
namespace {

bool IsUsable(const detail::ControlState* button) {
    return button != nullptr && IsWindowEnabled(button->Handle()) != FALSE &&
           IsWindowVisible(button->Handle()) != FALSE;
}

// A focused button that is disabled or hidden does not count, so Enter then falls to the default
// button.
void PressEnter(detail::FormState& form) {
    detail::ControlState* focused = detail::ControlFromWindow(form, GetFocus());
    if (focused != nullptr && (focused->kind == ControlKind::Button || detail::IsLink(*focused)) &&
        IsUsable(focused)) {
        detail::ClickControl(*focused);
    } else if (IsUsable(form.defaultButton)) {
        detail::ClickControl(*form.defaultButton);
    }
}

void PressEscape(detail::FormState& form) {
    if (IsUsable(form.cancelButton)) {
        detail::ClickControl(*form.cancelButton);
    }
}

// The WM_CHAR test works because the characters of Enter and Esc have the same values as their key
// codes, 13 and 27.
bool IsKey(const MSG& message, WPARAM key) {
    return message.wParam == key && (message.message == WM_KEYDOWN || message.message == WM_KEYUP ||
                                     message.message == WM_CHAR);
}

} // namespace

bool HandleFormKey(MSG& message) {
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || message.hwnd == nullptr) {
        return false;
    }
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    detail::FormState* form = detail::FormFromWindow(root);
    if (form == nullptr) {
        return false;
    }
    if (IsKey(message, VK_RETURN) || IsKey(message, VK_ESCAPE)) {
        // Only the key press acts; the release and the character are swallowed, so that nothing
        // else reacts to the same keystroke.
        if (message.message == WM_KEYDOWN) {
            if (message.wParam == VK_RETURN) {
                PressEnter(*form);
            } else {
                PressEscape(*form);
            }
        }
        return true;
    }
    return IsDialogMessageA(root, &message) != FALSE;
}

} // namespace ui::win32
