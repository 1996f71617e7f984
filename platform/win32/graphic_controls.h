#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include "platform/win32/form_state.h"

// Labels, pictures and shapes have no window of their own: the form paints them, in table order,
// below its windowed controls.
namespace platform::win32 {

void PaintGraphicControls(const detail::FormState& form, HDC dc);

// Gives an auto-size label the size of its text.
void FitLabelToText(detail::ControlState& label);

// Marks what the control paints for repainting. A one-line label may paint past its ends.
void InvalidateGraphic(const detail::ControlState& control);

} // namespace platform::win32
