#pragma once

#include <cstddef>

namespace platform {

// The most physical memory this process has held at once so far, in bytes.
std::size_t PeakWorkingSetBytes();

} // namespace platform
