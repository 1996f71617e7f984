#include "ui/window_centring.h"

#include <cmath>

namespace {

// std::lrint rounds halves to even in the default rounding mode, which the program never changes.
int RoundedHalf(int extent) {
    return static_cast<int>(std::lrint(extent / 2.0));
}

} // namespace

int ui::CentredOrigin(int screenExtent, int windowExtent) {
    return RoundedHalf(screenExtent) - RoundedHalf(windowExtent);
}
