/*
 * Reads the state of a top-level window through its handle and drives it with window messages. A
 * handle that leads to a form state gets its controls described from that state, painted ones
 * included; for a system box there are only the child windows to go by. The handle is the one
 * thing kept, so each query asks the system afresh. Clicks, close requests and the end of a
 * session are posted and take effect when the event loop delivers them, while a new text or size
 * is applied before the call returns.
 */
#include "automation/automation.h"

#include "platform/exception.h"
#include "ui/win32/dpi.h"
#include "ui/win32/form_state.h"
#include "ui/win32/gdi_resources.h"
#include "ui/win32/window_handles.h"
#include "ui/win32/window_text.h"

#include <algorithm>
#include <cstdint>

namespace ui::automation {
namespace {

HWND AsWindow(std::uintptr_t handle) {
    return reinterpret_cast<HWND>(handle);
}

// An ampersand with a character after it is dropped and that character kept, whatever it is:
// "&Close" gives "Close" and "A && B" gives "A & B". An ampersand at the very end stays.
std::string WithoutAccessKeys(std::string_view caption) {
    std::string plain;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        }
        plain += caption[i];
    }
    return plain;
}

// Scales the position and the size separately, so that controls of equal pixel width report equal
// widths wherever they stand. The right edge may then be rounded differently from that of a
// neighbour, which is why covered areas use EdgesTo96 instead.
Bounds To96(const RECT& r) {
    return Bounds{ui::win32::ScaleTo96(r.left), ui::win32::ScaleTo96(r.top),
                  ui::win32::ScaleTo96(r.right - r.left), ui::win32::ScaleTo96(r.bottom - r.top)};
}

// Edge by edge, so that controls that meet on screen still meet, and do not overlap, at 96 dpi.
Bounds EdgesTo96(const RECT& r) {
    const int left = win32::ScaleTo96(r.left);
    const int top = win32::ScaleTo96(r.top);
    return Bounds{left, top, win32::ScaleTo96(r.right) - left, win32::ScaleTo96(r.bottom) - top};
}

// How many pixels the first line of text darkens drawn in font, black on white.
int InkOf(const std::string& text, HFONT font) {
    const std::string line = text.substr(0, text.find_first_of("\r\n"));
    const win32::WindowDC screen(nullptr);
    const win32::UniqueMemoryDC memory(CreateCompatibleDC(screen.get()));
    const win32::SelectedObject selectedFont(memory.get(), font);
    RECT extent{0, 0, 0, 0};
    // With DT_CALCRECT nothing is drawn; the call only sets extent to the size of the line, which
    // then becomes the size of the bitmap.
    DrawTextA(memory.get(), line.c_str(), static_cast<int>(line.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = extent.right;
    format.bmiHeader.biHeight = -extent.bottom; // top-down rows
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const win32::UniqueBitmap bitmap(
        CreateDIBSection(memory.get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Without a bitmap the text counts as having no ink. If that happens to both fonts in
    // DrawnBold, it compares 0 with 0 and answers false.
    if (!bitmap) {
        return 0;
    }
    // Declared after the bitmap and so destroyed before it: GDI does not delete a bitmap that is
    // still selected into a device context.
    const win32::SelectedObject canvas(memory.get(), bitmap.get());
    // The background has to be white before the text is drawn, because the count below takes every
    // dark pixel for ink.
    PatBlt(memory.get(), 0, 0, extent.right, extent.bottom, WHITENESS);
    SetBkMode(memory.get(), TRANSPARENT);
    SetTextColor(memory.get(), RGB(0, 0, 0));
    DrawTextA(memory.get(), line.c_str(), static_cast<int>(line.size()), &extent, DT_SINGLELINE);
    // GDI may batch drawing calls. The flush completes them before the pixels are read straight
    // from memory.
    GdiFlush();
    // Dark pixels only: the grey edges of smoothed glyphs come and go with where each glyph falls.
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // At 32 bits a pixel the rows have no padding, so the whole bitmap can be walked as one array.
    // The lowest byte is the blue channel, enough to tell black from white: 127 counts as ink, 128
    // does not.
    return static_cast<int>(
        std::count_if(pixels, pixels + extent.right * extent.bottom,
                      [](std::uint32_t pixel) { return (pixel & 0xFF) < 0x80; }));
}

// Whether font draws text bold: the same font in normal weight covers clearly less of it. A font
// may ask for bold and be drawn in normal weight all the same, where the system lacks a bold face
// of that size.
bool DrawnBold(const std::string& text, HFONT font) {
    LOGFONTA normal{};
    if (GetObjectA(font, sizeof normal, &normal) != sizeof normal) {
        return false;
    }
    // The twin differs from the font in weight alone, so a difference in ink comes from the weight
    // and not from the face or size.
    normal.lfWeight = FW_NORMAL;
    const win32::UniqueFont twin(CreateFontIndirectA(&normal));
    constexpr int kPercentMoreInk = 25;
    // Multiplying both sides avoids a division, which would fail for a text without ink. If the
    // twin darkens 200 pixels, 250 are not enough for bold (25000 against 25000), but 251 are
    // (25100).
    return InkOf(text, font) * 100 > InkOf(text, twin.get()) * (100 + kPercentMoreInk);
}

// The face and weight in which the system draws the control's text, and those its font asks for.
void DescribeDrawnFont(HFONT font, ControlInfo& info) {
    // A control that was never given a font answers WM_GETFONT with null and draws in the system
    // font.
    if (font == nullptr) {
        font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    }
    const win32::WindowDC screen(nullptr);
    const win32::SelectedObject selected(screen.get(), font);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(screen.get(), sizeof face, face);
    info.face = face;
    // Measures the caption, so callers must fill info.caption before they call this function. An
    // empty caption leaves no ink in either weight and gives false.
    info.bold = DrawnBold(info.caption, font);
    LOGFONTA asked{};
    if (GetObjectA(font, sizeof asked, &asked) == sizeof asked) {
        info.faceAsked = asked.lfFaceName;
        info.boldAsked = asked.lfWeight >= FW_BOLD;
    }
}

RECT ClientRectOf(HWND child, HWND parent) {
    RECT r{};
    GetWindowRect(child, &r);
    // The rectangle is passed as its two corner points, hence the count of 2; the null source
    // window stands for screen coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

ControlKind KindOfSystemControl(HWND control) {
    char className[32] = {};
    GetClassNameA(control, className, sizeof className);
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(control, GWL_STYLE));
    if (lstrcmpiA(className, "Button") == 0) {
        // The button types are numbers within the masked bits, not separate flags, so they must be
        // compared whole after masking. Types not named here, push buttons among them, are
        // reported as Button.
        switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return ControlKind::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return ControlKind::RadioButton;
        default:
            return ControlKind::Button;
        }
    }
    // An edit field of a system box is reported as Memo whether it has one line or several.
    if (lstrcmpiA(className, "Edit") == 0) {
        return ControlKind::Memo;
    }
    if (lstrcmpiA(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
        return ControlKind::Picture;
    }
    return ControlKind::Label;
}

bool IsChecked(HWND control) {
    return SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool HasFocus(HWND control) {
    // GetFocus knows only the focus of the calling thread's own windows. The child test covers
    // composite controls such as a combo box, where the inner edit field holds the focus.
    HWND focus = GetFocus();
    return focus != nullptr && (focus == control || IsChild(control, focus) != FALSE);
}

ControlInfo DescribeFormControl(const detail::ControlState& control) {
    ControlInfo info;
    info.name = control.name;
    info.kind = control.kind;
    HWND window = control.Handle();
    // A painted control has no window to ask, so its description comes from the stored state
    // alone. Its checked, focused and lines fields keep their defaults.
    if (window == nullptr) {
        info.caption = control.caption;
        info.bounds = To96(control.bounds);
        info.covered = EdgesTo96(control.bounds);
        DescribeDrawnFont(control.Font(), info);
        info.enabled = control.enabled;
        info.visible = control.visible;
        return info;
    }
    // A label's text is known without asking its window, whose thread may be busy: a test may
    // read it from another thread while the program blocks.
    info.caption =
        control.kind == ControlKind::Label ? control.caption : ui::win32::WindowText(window);
    // The text of a password field is left out of the description. This comes before the font is
    // described, so such a field is also reported as not drawn bold.
    if ((control.options & option::Password) != 0) {
        info.caption.clear();
    }
    // The window of a label, check box or radio button may reach past the control, to show a
    // text that does not fit it whole.
    const bool textMayReachPast = control.kind == ControlKind::Label ||
                                  control.kind == ControlKind::CheckBox ||
                                  control.kind == ControlKind::RadioButton;
    info.bounds =
        To96(textMayReachPast ? control.bounds : ClientRectOf(window, control.form->Handle()));
    info.covered = EdgesTo96(ClientRectOf(window, control.form->Handle()));
    DescribeDrawnFont(control.Font(), info);
    info.enabled = IsWindowEnabled(window) != FALSE;
    // The style bit tells whether the control itself is meant to be shown, even while its form is
    // hidden. IsWindowVisible, which Click uses, also requires the parents to be visible.
    info.visible = (GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0;
    info.checked =
        (control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton) &&
        IsChecked(window);
    info.focused = HasFocus(window);
    if (control.kind == ControlKind::Memo) {
        info.lines = static_cast<int>(SendMessageA(window, EM_GETLINECOUNT, 0, 0));
    }
    return info;
}

ControlInfo DescribeSystemControl(HWND control, HWND parent) {
    ControlInfo info;
    info.kind = KindOfSystemControl(control);
    info.caption = ui::win32::WindowText(control);
    // A system box has no names for its controls, so the caption without its access-key marks
    // serves as one. Two controls with the same text share a name, and a search finds the first.
    info.name = WithoutAccessKeys(info.caption);
    info.bounds = To96(ClientRectOf(control, parent));
    info.covered = EdgesTo96(ClientRectOf(control, parent));
    DescribeDrawnFont(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), info);
    info.enabled = IsWindowEnabled(control) != FALSE;
    info.visible = (GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE) != 0;
    info.checked = (info.kind == ControlKind::CheckBox || info.kind == ControlKind::RadioButton) &&
                   IsChecked(control);
    info.focused = HasFocus(control);
    return info;
}

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> children;
    // The enumeration also reaches children of children. The lambda captures nothing, as a Windows
    // callback requires, and gets the vector through the LPARAM. Callers loop over the collected
    // handles after the enumeration has ended.
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// The window of the control named nameOrCaption, or nullptr for a form's painted control.
HWND ControlWindow(HWND window, std::string_view nameOrCaption) {
    // Names in the form state are tried before captions. A painted control that matches returns
    // its null handle at once, so the search does not go on to a child window that happens to
    // carry the same text.
    if (const detail::FormState* form = detail::FormFromWindow(window)) {
        for (const auto& control : form->controls) {
            if (control->name == nameOrCaption) {
                return control->Handle();
            }
        }
    }
    for (HWND child : ChildWindows(window)) {
        if (WithoutAccessKeys(ui::win32::WindowText(child)) == nameOrCaption) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

bool Window::IsOpen() const {
    return IsWindow(AsWindow(handle_)) != FALSE && IsWindowVisible(AsWindow(handle_)) != FALSE;
}

bool Window::IsProgramForm() const {
    return detail::FormFromWindow(AsWindow(handle_)) != nullptr;
}

std::string Window::Caption() const {
    return ui::win32::WindowText(AsWindow(handle_));
}

Size Window::ClientSize() const {
    RECT client{};
    GetClientRect(AsWindow(handle_), &client);
    return Size{ui::win32::ScaleTo96(client.right), ui::win32::ScaleTo96(client.bottom)};
}

Bounds Window::ScreenBounds() const {
    RECT outer{};
    GetWindowRect(AsWindow(handle_), &outer);
    return Bounds{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
}

Frame Window::FrameKind() const {
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(AsWindow(handle_), GWL_STYLE));
    Frame frame;
    // WS_CAPTION is made of two bits, one of which is WS_BORDER. Testing for a nonzero result
    // would see a title bar on a window that has only a border.
    frame.titleBar = (style & WS_CAPTION) == WS_CAPTION;
    frame.closeBox = frame.titleBar && (style & WS_SYSMENU) != 0;
    frame.resizable = (style & WS_THICKFRAME) != 0;
    // Windows shows the minimize and maximize boxes only along with the system menu, so their
    // style bits mean nothing without it.
    frame.minimizeBox = frame.closeBox && (style & WS_MINIMIZEBOX) != 0;
    frame.maximizeBox = frame.closeBox && (style & WS_MAXIMIZEBOX) != 0;
    return frame;
}

bool Window::Enabled() const {
    return IsWindowEnabled(AsWindow(handle_)) != FALSE;
}

std::vector<ControlInfo> Window::Controls() const {
    std::vector<ControlInfo> controls;
    HWND window = AsWindow(handle_);
    if (const detail::FormState* form = detail::FormFromWindow(window)) {
        for (const auto& control : form->controls) {
            controls.push_back(DescribeFormControl(*control));
        }
        return controls;
    }
    for (HWND child : ChildWindows(window)) {
        controls.push_back(DescribeSystemControl(child, window));
    }
    return controls;
}

ControlInfo Window::Control(std::string_view nameOrCaption) const {
    const std::vector<ControlInfo> controls = Controls();
    // The whole list is searched by name before any caption is looked at, so a control's name wins
    // over an equal caption that stands earlier in the list.
    auto found = std::find_if(controls.begin(), controls.end(),
                              [&](const ControlInfo& c) { return c.name == nameOrCaption; });
    if (found == controls.end()) {
        found = std::find_if(controls.begin(), controls.end(), [&](const ControlInfo& c) {
            return WithoutAccessKeys(c.caption) == nameOrCaption;
        });
    }
    if (found == controls.end()) {
        throw Exception("The window '" + Caption() + "' has no control '" +
                        std::string(nameOrCaption) + "'");
    }
    return *found;
}

std::string Window::FocusedControl() const {
    for (const ControlInfo& control : Controls()) {
        if (control.focused) {
            return control.name;
        }
    }
    return {};
}

bool Window::NeedsPainting() const {
    // The null rectangle makes this a mere test, and FALSE keeps it from erasing the background;
    // the pending paint stays pending.
    return GetUpdateRect(AsWindow(handle_), nullptr, FALSE) != FALSE;
}

int Window::InkPixels(std::string_view nameOrCaption) const {
    HWND window = AsWindow(handle_);
    const ControlInfo control = Control(nameOrCaption);
    const detail::FormState* form = detail::FormFromWindow(window);
    const COLORREF face = ui::win32::ColourValue(
        form != nullptr ? form->colour : Colour::ButtonFace, Colour::ButtonFace);
    // The description holds 96-dpi measures, while GetPixel counts in device pixels from the
    // corner of the client area, so the bounds are scaled back first.
    const RECT area = ui::win32::ScaleFrom96(control.bounds);
    const ui::win32::WindowDC dc(window);
    int ink = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (GetPixel(dc.get(), x, y) != face) {
                ++ink;
            }
        }
    }
    return ink;
}

void Window::Click(std::string_view nameOrCaption) const {
    HWND window = AsWindow(handle_);
    HWND button = ControlWindow(window, nameOrCaption);
    // A painted control has a null handle and is refused here as well. The window itself is
    // checked because a modal window disables its owner, while the owner's buttons still report
    // themselves as enabled.
    if (button == nullptr || IsWindowVisible(button) == FALSE || IsWindowEnabled(button) == FALSE ||
        IsWindowEnabled(window) == FALSE) {
        throw Exception("'" + std::string(nameOrCaption) + "' in '" + Caption() +
                        "' cannot be clicked");
    }
    // Posted rather than sent: a click may open a modal window, and a sent message would not
    // return until that window had closed.
    PostMessageA(button, BM_CLICK, 0, 0);
}

void Window::EnterText(std::string_view nameOrCaption, const std::string& text) const {
    HWND window = AsWindow(handle_);
    HWND field = ControlWindow(window, nameOrCaption);
    if (field == nullptr || IsWindowVisible(field) == FALSE || IsWindowEnabled(field) == FALSE ||
        IsWindowEnabled(window) == FALSE) {
        throw Exception("'" + std::string(nameOrCaption) + "' in '" + Caption() +
                        "' cannot take text");
    }
    // A text cannot be posted; the field takes it at once, ahead of the input posted after it.
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Window::CloseFromTitleBar() const {
    // The check is needed because the message below would ask a window to close even if its title
    // bar offers no box for that.
    if (!FrameKind().closeBox) {
        throw Exception("The window '" + Caption() + "' has no close box");
    }
    // Takes the path of a real click on the box: the default handling of SC_CLOSE sends the window
    // WM_CLOSE.
    PostMessageA(AsWindow(handle_), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void Window::Resize(int outerWidth, int outerHeight) const {
    // The flags make the call ignore the null window and the zero position, so only the size
    // changes.
    SetWindowPos(AsWindow(handle_), nullptr, 0, 0, ui::win32::ScaleFrom96(outerWidth),
                 ui::win32::ScaleFrom96(outerHeight), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::EndSession() const {
    PostMessageA(AsWindow(handle_), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
}

void Window::Dismiss() const {
    HWND window = AsWindow(handle_);
    // The ways to close are tried from the most to the least specific. A form gets a plain close
    // request, which its own close query may still refuse.
    if (IsProgramForm()) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return;
    }
    // Posts what the dialog would receive from a click on its cancel button, so the box ends with
    // the cancel result.
    if (HWND cancel = GetDlgItem(window, IDCANCEL)) {
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancel));
        return;
    }
    for (HWND child : ChildWindows(window)) {
        // Disabled buttons are passed over, since a click on one would leave the box open.
        if (KindOfSystemControl(child) == ControlKind::Button && IsWindowEnabled(child) != FALSE) {
            PostMessageA(child, BM_CLICK, 0, 0);
            return;
        }
    }
    // Reached when a system window has neither a cancel button nor another enabled button.
    PostMessageA(window, WM_CLOSE, 0, 0);
}

} // namespace ui::automation
