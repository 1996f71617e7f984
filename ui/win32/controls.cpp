#include "ui/win32/controls.h"

#include "platform/win32/last_error.h"
#include "ui/win32/dpi.h"
#include "ui/win32/gdi_resources.h"
#include "ui/win32/graphic_controls.h"
#include "ui/win32/label_controls.h"

#include <commctrl.h>

#include <string>

namespace ui::win32 {
namespace {

struct WindowClass {
    const char* name;
    DWORD style;
    DWORD exStyle;
};

DWORD TabStop(const ControlRow& row) {
    return (row.options & option::NoTabStop) != 0 ? 0 : WS_TABSTOP;
}

WindowClass ButtonClass(const ControlRow& row) {
    switch (row.kind) {
    case ControlKind::CheckBox:
        return {"BUTTON", BS_AUTOCHECKBOX | TabStop(row), 0};
    case ControlKind::RadioButton:
        return {"BUTTON",
                BS_AUTORADIOBUTTON | TabStop(row) |
                    ((row.options & option::GroupStart) != 0 ? WS_GROUP : 0),
                0};
    default:
        return {"BUTTON",
                ((row.options & option::Default) != 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                    TabStop(row),
                0};
    }
}

WindowClass MemoClass(const ControlRow& row) {
    DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | TabStop(row);
    if ((row.options & option::ReadOnly) != 0) {
        style |= ES_READONLY;
    }
    if ((row.options & option::VerticalScroll) != 0) {
        style |= WS_VSCROLL;
    }
    if ((row.options & option::WordWrap) == 0) {
        style |= ES_AUTOHSCROLL | WS_HSCROLL;
    }
    const DWORD exStyle = (row.options & option::Borderless) != 0 ? 0 : WS_EX_CLIENTEDGE;
    return {"EDIT", style, exStyle};
}

WindowClass ClassOf(const ControlRow& row) {
    switch (row.kind) {
    case ControlKind::Memo:
        return MemoClass(row);
    case ControlKind::ProgressBar:
        return {PROGRESS_CLASSA, 0, 0};
    case ControlKind::Label: {
        const LabelWindowClass label = LabelClassOf(row);
        return {label.name, label.style, 0};
    }
    default:
        return ButtonClass(row);
    }
}

void CreateWindowFor(detail::FormState& form, detail::ControlState& control,
                     const ControlRow& row) {
    const WindowClass windowClass = ClassOf(row);
    const RECT& r = control.bounds;
    HWND window =
        CreateWindowExA(windowClass.exStyle, windowClass.name, std::string(row.caption).c_str(),
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | windowClass.style, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, form.Handle(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                        GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) {
        platform::win32::ThrowLastError("Cannot create the control " + control.name);
    }
    control.window.reset(window);
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(control.Font()), FALSE);
    if (row.kind == ControlKind::Memo) {
        SendMessageA(window, EM_SETLIMITTEXT, 0, 0);
    }
}

// A check box or radio button whose caption does not fit shows it whole, as a label does: fonts
// differ a little between systems, and more at larger display scales. Its window reaches past the
// right end of the control.
RECT CheckButtonWindowBounds(const detail::ControlState& button) {
    RECT window = button.bounds;
    SIZE ideal{};
    if (SendMessageA(button.Handle(), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) !=
            FALSE &&
        ideal.cx > window.right - window.left) {
        window.right = window.left + ideal.cx;
    }
    return window;
}

RECT WindowBounds(const detail::ControlState& control) {
    switch (control.kind) {
    case ControlKind::Label:
        return LabelWindowBounds(control);
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        return CheckButtonWindowBounds(control);
    default:
        return control.bounds;
    }
}

} // namespace

std::unique_ptr<detail::ControlState> CreateControl(detail::FormState& form, const ControlRow& row,
                                                    int id) {
    auto control = std::make_unique<detail::ControlState>();
    control->form = &form;
    control->kind = row.kind;
    control->name = row.name;
    control->options = row.options;
    control->anchors = row.anchors;
    control->modalResult = row.modalResult;
    control->colour = row.colour;
    control->textColour = row.textColour;
    control->id = id;
    // A timer whose row gives no interval ticks once a second.
    control->interval = row.interval > 0 ? row.interval : 1000;
    control->caption = row.caption;
    control->design = ScaleFrom96(row.bounds);
    control->bounds = control->design;
    if (!row.font.face.empty() || row.font.height != 0 || row.font.bold || row.font.underline) {
        control->font = CreateFontFor(row.font, form.BaseFont());
    }
    switch (row.kind) {
    case ControlKind::Timer:
        StartTimer(*control);
        break;
    case ControlKind::Picture:
        control->icon = LoadPicture(row.picture);
        break;
    case ControlKind::Rectangle:
    case ControlKind::Rule:
        break;
    default:
        CreateWindowFor(form, *control, row);
        if (row.kind == ControlKind::Label && (row.options & option::AutoSize) != 0) {
            FitLabelToText(*control);
        } else {
            // Its text known, the window may have to reach past the control to show it whole.
            MoveControl(*control, control->bounds);
        }
        break;
    }
    return control;
}

void StartTimer(const detail::ControlState& timer) {
    if (SetTimer(timer.form->Handle(), static_cast<UINT_PTR>(timer.id),
                 static_cast<UINT>(timer.interval), nullptr) == 0) {
        platform::win32::ThrowLastError("Cannot start the timer " + timer.name);
    }
}

void MoveControl(detail::ControlState& control, const RECT& bounds) {
    if (detail::IsGraphic(control.kind)) {
        InvalidateGraphic(control);
    }
    control.bounds = bounds;
    if (control.Handle() != nullptr) {
        const RECT window = WindowBounds(control);
        SetWindowPos(control.Handle(), nullptr, window.left, window.top, window.right - window.left,
                     window.bottom - window.top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (detail::IsGraphic(control.kind)) {
        InvalidateGraphic(control);
    }
}

} // namespace ui::win32
