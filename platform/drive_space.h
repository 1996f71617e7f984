#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The room left on the drive that holds a folder.
struct DriveSpace {
    // The drive as the user knows it: "C:", the folder a volume is mounted on ("C:\Games\Big"), or
    // the share of a network path ("\\server\share").
    std::string drive;
    // What this user may still write there, after quotas.
    std::uint64_t freeBytes = 0;
};

// The drive of the existing folder at path, which may lie below a mount point or be a network
// path: the room of the volume that really holds it. Throws SystemError when the system cannot
// tell.
[[nodiscard]] DriveSpace FreeSpaceOf(const std::string& folder);

} // namespace platform
