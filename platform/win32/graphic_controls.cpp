/*
 * Draws labels, rectangles, rules and pictures directly on the form's window and measures text for
 * layout. PaintGraphicControls walks the form's controls in list order, so a later one covers an
 * earlier one where they overlap. Changing a control does not redraw it: InvalidateGraphic marks
 * its area, and the form's next painting brings it up to date. Painting and fitting share
 * LabelFormat, so that a label is measured with nearly the flags it is drawn with.
 */
#include "platform/win32/graphic_controls.h"

#include "platform/win32/dpi.h"
#include "platform/win32/gdi_resources.h"

namespace platform::win32 {
namespace {

// DT_NOPREFIX shows an ampersand as it is, instead of underlining the character after it.
UINT LabelFormat(const detail::ControlState& label) {
    UINT format = DT_NOPREFIX | DT_EXPANDTABS;
    format |= (label.options & option::Centered) != 0 ? DT_CENTER : DT_LEFT;
    // A line that does not fit shows whole rather than cut: fonts differ a little between systems.
    format |= (label.options & option::WordWrap) != 0 ? DT_WORDBREAK : DT_NOCLIP;
    return format;
}

void PaintLabel(const detail::ControlState& label, HDC dc) {
    RECT bounds = label.bounds;
    // A label that inherits its colour is not filled, so what is already painted beneath it shows
    // through.
    if (label.colour != Colour::Inherit) {
        FillRect(dc, &bounds, ColourBrush(label.colour, Colour::Inherit));
    }
    const SelectedObject font(dc, label.Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, label.enabled ? ColourValue(label.textColour, Colour::Black)
                                   : GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, label.caption.c_str(), static_cast<int>(label.caption.size()), &bounds,
              LabelFormat(label));
}

void PaintRectangle(const detail::ControlState& shape, HDC dc) {
    // Declared before its selection and therefore destroyed after it: GDI does not delete a pen
    // that is still selected into a device context.
    const UniquePen pen(CreatePen(PS_SOLID, 1, ColourValue(shape.textColour, Colour::Black)));
    const SelectedObject selectedPen(dc, pen.get());
    const SelectedObject brush(dc, ColourBrush(shape.colour, Colour::White));
    // Rectangle leaves out the right and bottom edges: bounds from 10 to 20 cover the pixels 10 to
    // 19.
    Rectangle(dc, shape.bounds.left, shape.bounds.top, shape.bounds.right, shape.bounds.bottom);
}

void PaintRule(const detail::ControlState& shape, HDC dc) {
    FillRect(dc, &shape.bounds, ColourBrush(shape.colour, Colour::Black));
}

void PaintPicture(const detail::ControlState& picture, HDC dc) {
    if (picture.icon != nullptr) {
        // With width and height 0, DI_DEFAULTSIZE draws the icon at the system's icon size; just
        // the left and top of the bounds matter.
        DrawIconEx(dc, picture.bounds.left, picture.bounds.top, picture.icon, 0, 0, 0, nullptr,
                   DI_NORMAL | DI_DEFAULTSIZE);
    }
}

} // namespace

void PaintGraphicControls(const detail::FormState& form, HDC dc) {
    for (const auto& control : form.controls) {
        if (!control->visible) {
            continue;
        }
        switch (control->kind) {
        case ControlKind::Label:
            PaintLabel(*control, dc);
            break;
        case ControlKind::Rectangle:
            PaintRectangle(*control, dc);
            break;
        case ControlKind::Rule:
            PaintRule(*control, dc);
            break;
        case ControlKind::Picture:
            PaintPicture(*control, dc);
            break;
        // The remaining kinds of control draw nothing here.
        default:
            break;
        }
    }
}

// Keeps the top left corner and moves the other two edges. DT_CALCRECT measures without drawing,
// and as extent starts at 0, its right and bottom are the width and height: a label at left 40
// with text 120 wide ends at 160. Word wrapping is masked out, so lines break only where the
// caption has line breaks.
void FitLabelToText(detail::ControlState& label) {
    const WindowDC screen(nullptr);
    const SelectedObject font(screen.get(), label.Font());
    RECT extent{0, 0, 0, 0};
    DrawTextA(screen.get(), label.caption.c_str(), static_cast<int>(label.caption.size()), &extent,
              (LabelFormat(label) & ~static_cast<UINT>(DT_WORDBREAK | DT_NOCLIP)) | DT_CALCRECT);
    label.bounds.right = label.bounds.left + extent.right;
    label.bounds.bottom = label.bounds.top + extent.bottom;
}

void InvalidateGraphic(const detail::ControlState& control) {
    HWND form = control.form->Handle();
    RECT area = control.bounds;
    // A label without word wrap is drawn unclipped and can reach past its bounds sideways, so the
    // form's whole width is invalidated at its height; otherwise remains of a longer text could
    // stay visible.
    if (control.kind == ControlKind::Label && (control.options & option::WordWrap) == 0) {
        RECT client{};
        GetClientRect(form, &client);
        area.left = client.left;
        area.right = client.right;
    }
    InvalidateRect(form, &area, TRUE);
}

} // namespace platform::win32

namespace platform {

Size MeasureText(const std::string& text, const FontSpec& font, int maxWidth) {
    const win32::UniqueFont created = win32::CreateFontFor(font, font);
    const win32::WindowDC screen(nullptr);
    const win32::SelectedObject selected(screen.get(), created.get());
    // The limit is scaled to screen pixels and the result scaled back, so callers stay in units of
    // 96 dpi: at 144 dpi, 200 becomes 300. The measured width shrinks to fit short text, but grows
    // past the limit when a single word is wider.
    RECT extent{0, 0, win32::ScaleFrom96(maxWidth), 0};
    DrawTextA(screen.get(), text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    return Size{win32::ScaleTo96(extent.right), win32::ScaleTo96(extent.bottom)};
}

} // namespace platform
