#pragma once

#include "lookup/drive_room.h"
#include "updater/unpacked_package.h"

#include <cstdint>
#include <string>
#include <vector>

// What unpacking the entries over targetDir adds to its drive: each file's size beyond the size of
// the file it replaces there, since the unzip tool writes a file in the place of the old one.
[[nodiscard]] std::uint64_t RoomToUnpack(const std::vector<UnpackedEntry>& entries,
                                         const std::string& targetDir);

// The sum of the sizes of the entries' files.
[[nodiscard]] std::uint64_t UnpackedSize(const std::vector<UnpackedEntry>& entries);

// Throws NotEnoughSpaceError, "Not enough free space on drive C: to unpack
// TRVK-win32-nightly-r120.zip: 1.2 GB needed, 0.8 GB free", unless the drive of targetDir has room
// for what unpacking the package at zipPath adds to it. A drive whose room the system cannot tell
// is not in the way.
void RequireRoomToUnpack(const std::string& zipPath, const std::string& targetDir,
                         const FreeSpaceReader& freeSpace);

// Whether the drive of targetDir has more room than all the package at zipPath unpacks to, so
// that a tool that stopped for want of room cannot have been short of it. False when the system
// cannot tell.
[[nodiscard]] bool DriveHoldsWholePackage(const std::string& zipPath, const std::string& targetDir,
                                          const FreeSpaceReader& freeSpace);
