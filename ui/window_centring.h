#pragma once

namespace ui {

// Where a window of extent windowExtent starts so that it sits in the middle of screenExtent: each
// half is rounded to the nearest whole pixel on its own, a half to the even neighbour.
[[nodiscard]] int CentredOrigin(int screenExtent, int windowExtent);

} // namespace ui
