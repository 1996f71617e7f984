#include "platform/library_loading.h"

#include <windows.h>

namespace platform {

void LoadLibrariesOnlyFromSystemDirectory() noexcept {
    // Windows has had this call since 8, and 7 since its update KB2533623; the program's import of
    // it would not load without it, so it cannot fail where the program runs.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

} // namespace platform
