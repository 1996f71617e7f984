#pragma once

namespace platform {

// From here on, every library that the process loads by name, and every library that those need,
// is looked for in the system directory only, not in the program's folder or the current one.
// Called first thing in the program, before any library that the program loads late.
void LoadLibrariesOnlyFromSystemDirectory() noexcept;

} // namespace platform
