/*
 * Weighs the file sizes listed in a package against the free space of the drive it is unpacked to.
 * One check counts only the growth over files already there and throws on a shortage, the other
 * counts full sizes and answers yes or no.
 */
#include "updater/unpack_room.h"

#include "platform/files.h"
#include "platform/system_error.h"

namespace {

std::string NameOf(const std::string& path) {
    // Without a backslash find_last_of returns npos, and npos + 1 wraps to 0, so the whole string
    // comes back.
    return path.substr(path.find_last_of('\\') + 1);
}

} // namespace

std::uint64_t RoomToUnpack(const std::vector<UnpackedEntry>& entries,
                           const std::string& targetDir) {
    std::uint64_t room = 0;
    for (const UnpackedEntry& entry : entries) {
        if (!entry.isDirectory) {
            const std::uint64_t replaced =
                platform::FileSize(targetDir + "\\" + entry.relativePath).value_or(0);
            // The sizes are unsigned, so the comparison keeps a smaller entry from wrapping: 3 MB
            // over 5 MB adds 0, 3 MB over 1 MB adds 2 MB.
            room += entry.size > replaced ? entry.size - replaced : 0;
        }
    }
    return room;
}

std::uint64_t UnpackedSize(const std::vector<UnpackedEntry>& entries) {
    std::uint64_t size = 0;
    for (const UnpackedEntry& entry : entries) {
        size += entry.isDirectory ? 0 : entry.size;
    }
    return size;
}

void RequireRoomToUnpack(const std::string& zipPath, const std::string& targetDir,
                         const FreeSpaceReader& freeSpace) {
    platform::DriveSpace space;
    try {
        space = freeSpace(targetDir);
    } catch (const SystemError&) {
        return;
    }
    RequireRoom(space, "unpack " + NameOf(zipPath),
                RoomToUnpack(PackageEntries(zipPath), targetDir));
}

bool DriveHoldsWholePackage(const std::string& zipPath, const std::string& targetDir,
                            const FreeSpaceReader& freeSpace) {
    try {
        return freeSpace(targetDir).freeBytes > UnpackedSize(PackageEntries(zipPath));
    } catch (const std::exception&) {
        return false;
    }
}
