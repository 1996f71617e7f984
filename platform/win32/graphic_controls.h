#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include "platform/win32/form_state.h"

// Pictures and shapes have no window of their own: the form paints them, in table order, below its
// windowed controls.
namespace platform::win32 {

void PaintGraphicControls(const detail::FormState& form, HDC dc);

// Marks what the control paints for repainting.
void InvalidateGraphic(const detail::ControlState& control);

} // namespace platform::win32
