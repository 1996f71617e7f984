#pragma once

#include "platform/stop_signal.h"

namespace test_support {

// The stop signal of exchanges that a test never stops.
inline const platform::StopSignal kNeverStopped;

} // namespace test_support
