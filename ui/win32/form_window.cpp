#include "ui/win32/form_window.h"

#include "platform/win32/last_error.h"
#include "ui/application.h"
#include "ui/win32/background_work.h"
#include "ui/win32/controls.h"
#include "ui/win32/form_state.h"
#include "ui/win32/gdi_resources.h"
#include "ui/win32/graphic_controls.h"
#include "ui/win32/label_controls.h"
#include "ui/win32/message_pump.h"

#include <commctrl.h>
#include <windowsx.h>

namespace ui::detail {

HFONT ControlState::Font() const {
    return font ? font.get() : form->font.get();
}

// The stored pointer means something only in this process and only for windows of the form class,
// so both are checked before it is read. The result is also nullptr for a form window before
// WM_NCCREATE and after WM_NCDESTROY.
FormState* FormFromWindow(HWND window) {
    DWORD process = 0;
    if (window == nullptr || GetWindowThreadProcessId(window, &process) == 0 ||
        process != GetCurrentProcessId() ||
        GetClassLongPtrA(window, GCW_ATOM) != win32::RegisterFormClass()) {
        return nullptr;
    }
    return reinterpret_cast<FormState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Climbs from window through its parents, so a child inside a control finds that control. Controls
// without a window hold a null handle and never match.
ControlState* ControlFromWindow(const FormState& form, HWND window) {
    for (; window != nullptr && window != form.Handle(); window = GetParent(window)) {
        for (const auto& control : form.controls) {
            if (control->Handle() == window) {
                return control.get();
            }
        }
    }
    return nullptr;
}

bool IsGraphic(ControlKind kind) {
    return kind == ControlKind::Picture || kind == ControlKind::Rectangle ||
           kind == ControlKind::Rule;
}

bool IsLink(const ControlState& control) {
    return control.kind == ControlKind::Label && (control.options & option::Link) != 0;
}

void ClickControl(ControlState& control) {
    FormState& form = *control.form;
    if (control.kind == ControlKind::Button && control.modalResult != mrNone) {
        form.modalResult = control.modalResult;
    }
    if (control.onClick) {
        win32::RunHandler([&] { control.onClick(); });
    }
}

void RequestClose(FormState& form) {
    bool mayClose = true;
    if (form.onCloseQuery) {
        win32::RunHandler([&] { mayClose = form.onCloseQuery(); });
    }
    if (!mayClose) {
        return;
    }
    if (form.modal) {
        form.modalResult = mrCancel;
    } else {
        ShowWindow(form.Handle(), SW_HIDE);
        if (form.mainForm) {
            Application::Terminate();
        }
    }
}

} // namespace ui::detail

namespace ui::win32 {
namespace {

// Form windows made and not yet destroyed; window thread only.
int formWindows = 0;

detail::ControlState* FindById(const detail::FormState& form, int id) {
    for (const auto& control : form.controls) {
        if (control->id == id) {
            return control.get();
        }
    }
    return nullptr;
}

// Anchored controls keep their distances to the anchored edges; an axis without either anchor
// keeps the control's centre at the same proportion.
void ApplyAnchors(detail::FormState& form, int clientWidth, int clientHeight) {
    const int dx = clientWidth - form.designClient.cx;
    const int dy = clientHeight - form.designClient.cy;
    for (const auto& control : form.controls) {
        RECT r = control->design;
        const auto stretch = [](LONG& low, LONG& high, bool lowAnchor, bool highAnchor, int delta) {
            if (highAnchor && lowAnchor) {
                high += delta;
            } else if (highAnchor) {
                low += delta;
                high += delta;
            } else if (!lowAnchor) {
                low += delta / 2;
                high += delta / 2;
            }
        };
        stretch(r.left, r.right, (control->anchors & anchor::Left) != 0,
                (control->anchors & anchor::Right) != 0, dx);
        stretch(r.top, r.bottom, (control->anchors & anchor::Top) != 0,
                (control->anchors & anchor::Bottom) != 0, dy);
        if (EqualRect(&r, &control->bounds) == FALSE) {
            MoveControl(*control, r);
        }
    }
}

void LimitTrackingSize(const detail::FormState& form, MINMAXINFO& limits) {
    if (form.minOuter.cx > 0) {
        limits.ptMinTrackSize.x = form.minOuter.cx;
    }
    if (form.minOuter.cy > 0) {
        limits.ptMinTrackSize.y = form.minOuter.cy;
    }
    if (form.maxOuter.cx > 0) {
        limits.ptMaxTrackSize.x = form.maxOuter.cx;
    }
    if (form.maxOuter.cy > 0) {
        limits.ptMaxTrackSize.y = form.maxOuter.cy;
    }
}

LRESULT ColourControl(const detail::FormState& form, HDC dc, HWND child) {
    const detail::ControlState* control = detail::ControlFromWindow(form, child);
    const Colour colour = control != nullptr ? control->colour : Colour::Inherit;
    const Colour text = control != nullptr ? control->textColour : Colour::Inherit;
    // The text background and the returned brush are chosen from the same colours, so the area
    // behind the letters matches the rest of the control.
    SetBkColor(dc, ColourValue(colour, form.colour));
    SetTextColor(dc, ColourValue(text, Colour::Black));
    return reinterpret_cast<LRESULT>(ColourBrush(colour, form.colour));
}

void MoveFocus(const detail::FormState& form, WPARAM target, LPARAM isHandle) {
    // WM_NEXTDLGCTL has two forms: with a nonzero low word in lParam, target is the window itself;
    // otherwise zero asks for the next tab stop and nonzero for the previous one.
    HWND next = LOWORD(isHandle) != 0
                    ? reinterpret_cast<HWND>(target)
                    : GetNextDlgTabItem(form.Handle(), GetFocus(), target != 0 ? TRUE : FALSE);
    if (next != nullptr) {
        SetFocus(next);
    }
}

// A deactivated form remembers its focused control and gives it back when activated again.
void Activate(detail::FormState& form, WPARAM state) {
    if (LOWORD(state) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(form.Handle(), focus) != FALSE) {
            form.focus = focus;
        }
        return;
    }
    // The remembered control may have been destroyed, disabled or hidden meanwhile; then the first
    // tab stop takes over, or the form itself if there is none.
    if (form.focus == nullptr || IsChild(form.Handle(), form.focus) == FALSE ||
        IsWindowEnabled(form.focus) == FALSE || IsWindowVisible(form.focus) == FALSE) {
        form.focus = GetNextDlgTabItem(form.Handle(), nullptr, FALSE);
    }
    SetFocus(form.focus != nullptr ? form.focus : form.Handle());
}

// The hand pointer over a link label.
bool SetLinkCursor(const detail::FormState& form, WPARAM window) {
    const detail::ControlState* control =
        detail::ControlFromWindow(form, reinterpret_cast<HWND>(window));
    if (control == nullptr || !detail::IsLink(*control)) {
        return false;
    }
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    return true;
}

bool SetBusyCursor(LPARAM hitTest) {
    if (Screen::GetCursor() != Cursor::Busy || LOWORD(hitTest) != HTCLIENT) {
        return false;
    }
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    return true;
}

void Paint(const detail::FormState& form) {
    const PaintScope paint(form.Handle());
    PaintGraphicControls(form, paint.dc());
}

LRESULT HandleMessage(detail::FormState& form, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = form.Handle();
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, ColourBrush(form.colour, form.colour));
        return 1;
    }
    case WM_PAINT:
        Paint(form);
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        return ColourControl(form, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
        // BN_CLICKED is 0, and so is the code of a menu command; only a control also passes its
        // window in lParam.
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
            if (detail::ControlState* control = FindById(form, LOWORD(wParam))) {
                detail::ClickControl(*control);
            }
        }
        return 0;
    case WM_TIMER:
        if (detail::ControlState* timer = FindById(form, static_cast<int>(wParam))) {
            detail::ClickControl(*timer);
        }
        return 0;
    case WM_CLOSE:
        detail::RequestClose(form);
        return 0;
    case WM_ENDSESSION:
        // wParam is FALSE when the session does not end after all. When it is TRUE the process may
        // be ended as soon as this returns, so the background work is dealt with here and not
        // later.
        if (wParam != FALSE) {
            win32::EndBackgroundWorkNow();
        }
        return 0;
    case WM_SIZE:
        // A minimised window reports a client area of 0 by 0, which would squeeze the controls;
        // skipping it leaves their bounds as they were.
        if (wParam != SIZE_MINIMIZED) {
            ApplyAnchors(form, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        }
        return 0;
    case WM_GETMINMAXINFO:
        LimitTrackingSize(form, *reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_SETCURSOR:
        // Asked in this order, the busy pointer wins over the hand on a link.
        if (SetBusyCursor(lParam) || SetLinkCursor(form, wParam)) {
            return TRUE;
        }
        break;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const detail::ControlState* label = FindById(form, static_cast<int>(item.CtlID));
        if (label != nullptr && label->kind == ControlKind::Label) {
            DrawLabel(*label, item);
        }
        return TRUE;
    }
    case WM_ACTIVATE:
        Activate(form, wParam);
        return 0;
    case DM_GETDEFID:
        return form.defaultButton != nullptr ? MAKELRESULT(form.defaultButton->id, DC_HASDEFID) : 0;
    case WM_NEXTDLGCTL:
        MoveFocus(form, wParam, lParam);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        auto* form = static_cast<detail::FormState*>(creation->lpCreateParams);
        // The state owns the handle from here on, before CreateWindowExA returns, so messages sent
        // during creation already find it in form.Handle().
        form->window.reset(window);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        ++formWindows;
    } else if (message == WM_NCDESTROY) {
        // With the pointer cleared, this last message goes to DefWindowProcA, and the state is not
        // reached through this window again.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        --formWindows;
    }
    auto* form = reinterpret_cast<detail::FormState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // WM_GETMINMAXINFO can arrive before WM_NCCREATE, when no state is stored yet.
    if (form == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return HandleMessage(*form, message, wParam, lParam);
}

} // namespace

ATOM RegisterFormClass() {
    // The static runs this once, on the first call; if registration throws, atom stays
    // uninitialised and the next call tries again.
    static const ATOM atom = [] {
        // Loading the common controls and the visual styles takes a while, so it waits for the
        // first window: a run that finds the game up to date starts it before showing any.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = FormProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = FormClassName;
        const ATOM registered = RegisterClassExA(&windowClass);
        if (registered == 0) {
            platform::win32::ThrowLastError("Cannot register the window class of forms");
        }
        return registered;
    }();
    return atom;
}

bool FormWindowsExist() noexcept {
    // Hidden forms count too, as the number changes only with creation and destruction.
    return formWindows > 0;
}

} // namespace ui::win32
