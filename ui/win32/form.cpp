#include "ui/form.h"

#include "platform/exception.h"
#include "platform/win32/last_error.h"
#include "ui/application.h"
#include "ui/win32/controls.h"
#include "ui/win32/dpi.h"
#include "ui/win32/form_state.h"
#include "ui/win32/form_window.h"
#include "ui/win32/gdi_resources.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/task_windows.h"
#include "ui/win32/window_text.h"
#include "ui/window_centring.h"

#include <vector>

namespace ui {
namespace {

struct FrameStyles {
    DWORD style;
    DWORD exStyle;
};

// No style here includes WS_VISIBLE, so a new window stays hidden until Show. With titleBarButtons
// a Sizeable frame gets close, minimise and maximise boxes, Dialog and Single only the close box,
// and None ignores the flag.
FrameStyles StylesOf(const FormLayout& layout) {
    FrameStyles styles{WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    switch (layout.border) {
    case BorderStyle::Dialog:
        styles.style |= WS_POPUP | WS_CAPTION;
        styles.exStyle |= WS_EX_DLGMODALFRAME;
        break;
    case BorderStyle::Single:
        styles.style |= WS_POPUP | WS_CAPTION;
        break;
    case BorderStyle::Sizeable:
        styles.style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
        if (layout.titleBarButtons) {
            styles.style |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        }
        break;
    case BorderStyle::None:
        styles.style |= WS_POPUP;
        break;
    }
    if (layout.titleBarButtons && layout.border != BorderStyle::None) {
        styles.style |= WS_SYSMENU;
    }
    return styles;
}

SIZE ScaledSize(const Size& size) {
    return SIZE{win32::ScaleFrom96(size.width), win32::ScaleFrom96(size.height)};
}

void CreateFormWindow(detail::FormState& state, const FormLayout& layout) {
    const FrameStyles styles = StylesOf(layout);
    // AdjustWindowRectEx grows the client rectangle outwards, which can make left and top
    // negative, so the outer size is right minus left and bottom minus top.
    RECT outer{0, 0, state.designClient.cx, state.designClient.cy};
    AdjustWindowRectEx(&outer, styles.style, FALSE, styles.exStyle);
    const Point origin = layout.designedPosition.value_or(Point{});
    const HWND window = CreateWindowExA(
        styles.exStyle, win32::FormClassName, std::string(layout.caption).c_str(), styles.style,
        origin.left, origin.top, outer.right - outer.left, outer.bottom - outer.top, nullptr,
        nullptr, GetModuleHandleA(nullptr), &state);
    // FormProcedure has already put the handle into state during WM_NCCREATE, so the returned one
    // only serves to detect failure and to set the icons.
    if (window == nullptr) {
        platform::win32::ThrowLastError("Cannot create the window " + std::string(layout.caption));
    }
    // Dialog frames show no icon in the title bar; the other frames show the program's.
    if (layout.border == BorderStyle::Sizeable || layout.border == BorderStyle::Single) {
        const auto icon = reinterpret_cast<LPARAM>(win32::LoadPicture(PictureSource::ProgramIcon));
        SendMessageA(window, WM_SETICON, ICON_BIG, icon);
        SendMessageA(window, WM_SETICON, ICON_SMALL, icon);
    }
}

void CenterOnScreen(HWND window) {
    RECT outer{};
    GetWindowRect(window, &outer);
    const int left = CentredOrigin(Screen::Width(), outer.right - outer.left);
    const int top = CentredOrigin(Screen::Height(), outer.bottom - outer.top);
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// While a form is modal, the program's other windows are disabled and the screen cursor is the
// default one; both come back, and the form hides, however the modal loop ends.
class ModalScope {
public:
    explicit ModalScope(detail::FormState& form)
        : form_(form), cursor_(Screen::GetCursor()), disabled_(form.Handle()) {
        form_.modal = true;
        form_.modalResult = mrNone;
        Screen::SetCursor(Cursor::Default);
    }
    ~ModalScope() {
        disabled_.Restore();
        ShowWindow(form_.Handle(), SW_HIDE);
        form_.modal = false;
        Screen::SetCursor(cursor_);
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    ModalScope(ModalScope&&) = delete;
    ModalScope& operator=(ModalScope&&) = delete;

private:
    detail::FormState& form_;
    Cursor cursor_;
    win32::TaskWindowsDisabled disabled_;
};

} // namespace

Form::Form(const FormLayout& layout, std::span<const ControlRow> controls)
    : state_(std::make_unique<detail::FormState>()) {
    win32::RegisterFormClass();
    detail::FormState& state = *state_;
    state.border = layout.border;
    state.designClient = ScaledSize(layout.client);
    state.minOuter = ScaledSize(layout.minOuter);
    state.maxOuter = ScaledSize(layout.maxOuter);
    state.colour = layout.colour;
    state.centred = !layout.designedPosition.has_value();
    state.fontFace = layout.font.face;
    state.fontHeight = layout.font.height;
    state.font = win32::CreateFontFor(layout.font, layout.font);
    CreateFormWindow(state, layout);
    if (layout.fixedHeight) {
        RECT outer{};
        GetWindowRect(state.Handle(), &outer);
        state.minOuter.cy = state.maxOuter.cy = outer.bottom - outer.top;
    }
    int id = 100;
    for (const ControlRow& row : controls) {
        auto control = win32::CreateControl(state, row, id++);
        if ((row.options & option::Default) != 0) {
            state.defaultButton = control.get();
        }
        if ((row.options & option::Cancel) != 0) {
            state.cancelButton = control.get();
        }
        state.controls.push_back(std::move(control));
    }
    // How far a text may reach past its control depends on the controls beside it, known only now.
    for (const auto& control : state.controls) {
        win32::MoveControl(*control, control->bounds);
    }
    // The focus frame shows from the start, not only once the keyboard has been used.
    SendMessageA(state.Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

Form::~Form() {
    // Destroying the form destroys its controls' windows with it.
    for (const auto& control : state_->controls) {
        control->window.release();
    }
    state_->window.reset();
}

std::string Form::Caption() const {
    return win32::WindowText(state_->Handle());
}

void Form::SetCaption(const std::string& caption) {
    SetWindowTextA(state_->Handle(), caption.c_str());
}

int Form::ShowModal() {
    detail::FormState& state = *state_;
    if (Visible() || state.modal) {
        throw Exception("Cannot make a visible window modal");
    }
    // The scope comes before Show because it clears modalResult: a result set by the show handler
    // then survives, and the loop body never runs.
    const ModalScope modal(state);
    Show();
    while (state.modalResult == mrNone) {
        // Without this case the loop would go on waiting for a result that may never come once the
        // program ends or the window is gone.
        if (win32::IsTerminated() || IsWindow(state.Handle()) == FALSE) {
            state.modalResult = mrCancel;
        } else {
            win32::PumpMessage(true);
        }
    }
    return state.modalResult;
}

void Form::Show() {
    HWND window = state_->Handle();
    if (!Visible()) {
        if (state_->centred) {
            CenterOnScreen(window);
        }
        if (state_->onShow) {
            state_->onShow();
        }
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
}

void Form::Hide() {
    ShowWindow(state_->Handle(), SW_HIDE);
}

void Form::Close() {
    detail::RequestClose(*state_);
    win32::RethrowHandlerError();
}

bool Form::Visible() const {
    return IsWindowVisible(state_->Handle()) != FALSE;
}

void Form::SetPosition(int left, int top) {
    SetWindowPos(state_->Handle(), nullptr, left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Form::ModalResult() const {
    return state_->modalResult;
}

void Form::SetModalResult(int result) {
    state_->modalResult = result;
}

// Name and kind must both match, so asking for a button by the name of a label throws as if it did
// not exist.
detail::ControlState& Form::FindState(std::string_view name, ControlKind kind) const {
    for (const auto& control : state_->controls) {
        if (control->name == name && control->kind == kind) {
            return *control;
        }
    }
    throw Exception("The window " + Caption() + " has no control " + std::string(name));
}

void Form::SetShowHandler(Handler handler) {
    state_->onShow = std::move(handler);
}

void Form::SetClickHandler(const Control& control, Handler handler) {
    control.State().onClick = std::move(handler);
}

void Form::SetCloseQueryHandler(std::function<bool()> handler) {
    state_->onCloseQuery = std::move(handler);
}

} // namespace ui
