#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include "ui/win32/form_state.h"

#include <memory>

namespace ui::win32 {

// The one helper that turns a row of a control table into a control of form.
std::unique_ptr<detail::ControlState> CreateControl(detail::FormState& form, const ControlRow& row,
                                                    int id);

// Starts the timer control's ticks, or starts them again with its interval.
void StartTimer(const detail::ControlState& timer);

// Places the control at bounds (screen pixels in the client area).
void MoveControl(detail::ControlState& control, const RECT& bounds);

} // namespace ui::win32
