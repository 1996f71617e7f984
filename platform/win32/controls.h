#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include "platform/win32/form_state.h"

#include <memory>

namespace platform::win32 {

// The one helper that turns a row of a control table into a control of form.
std::unique_ptr<detail::ControlState> CreateControl(detail::FormState& form, const ControlRow& row,
                                                    int id);

// Places the control at bounds (screen pixels in the client area).
void MoveControl(detail::ControlState& control, const RECT& bounds);

} // namespace platform::win32
