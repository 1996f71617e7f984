/*
 * Paints the controls that have no window into the form's device context, in the order of the
 * form's control list, so that a later one covers an earlier one where they overlap. Invisible
 * controls and other kinds are passed over, and a repaint is requested through the form's window.
 */
#include "ui/win32/graphic_controls.h"

#include "ui/win32/gdi_resources.h"

namespace ui::win32 {
namespace {

void PaintRectangle(const detail::ControlState& shape, HDC dc) {
    // The pen is declared before its selection, so it is deselected before it is deleted.
    const UniquePen pen(CreatePen(PS_SOLID, 1, ColourValue(shape.textColour, Colour::Black)));
    const SelectedObject selectedPen(dc, pen.get());
    const SelectedObject brush(dc, ColourBrush(shape.colour, Colour::White));
    Rectangle(dc, shape.bounds.left, shape.bounds.top, shape.bounds.right, shape.bounds.bottom);
}

void PaintRule(const detail::ControlState& shape, HDC dc) {
    FillRect(dc, &shape.bounds, ColourBrush(shape.colour, Colour::Black));
}

void PaintPicture(const detail::ControlState& picture, HDC dc) {
    if (picture.icon != nullptr) {
        // Zero width and height with DI_DEFAULTSIZE draw at the system's icon size; the bounds
        // give just the corner.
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
        case ControlKind::Rectangle:
            PaintRectangle(*control, dc);
            break;
        case ControlKind::Rule:
            PaintRule(*control, dc);
            break;
        case ControlKind::Picture:
            PaintPicture(*control, dc);
            break;
        default:
            break;
        }
    }
}

void InvalidateGraphic(const detail::ControlState& control) {
    // TRUE has the background erased as well, which removes what the control painted before.
    InvalidateRect(control.form->Handle(), &control.bounds, TRUE);
}

} // namespace ui::win32
