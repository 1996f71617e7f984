#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include "ui/win32/form_state.h"

// Pictures and shapes have no window of their own: the form paints them, in table order, below its
// windowed controls.
namespace ui::win32 {

void PaintGraphicControls(const detail::FormState& form, HDC dc);

// Marks what the control paints for repainting.
void InvalidateGraphic(const detail::ControlState& control);

} // namespace ui::win32
