#pragma once

#include "platform/drive_space.h"
#include "platform/exception.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A drive has too little room for what is to be written there. Nothing of it is left behind.
class NotEnoughSpaceError : public Exception {
public:
    using Exception::Exception;
};

// What a download leaves free on its drive at the least, so that the system and other programs
// can go on writing there.
inline constexpr std::uint64_t kDownloadReserve = std::uint64_t{256} * 1024 * 1024;

// "Not enough free space on drive C: to download TRVK-win32-nightly-r120.zip: 1.2 GB needed, 0.8
// GB free"; "more than" before the need when the need is only known to be at least that much. Both
// figures in the unit of the larger one, with one decimal, or in bytes where that would make them
// look equal.
[[nodiscard]] std::string NotEnoughSpaceMessage(const std::string& drive, const std::string& doing,
                                                std::uint64_t needed, std::uint64_t freeBytes,
                                                bool atLeast = false);

// Throws NotEnoughSpaceError with NotEnoughSpaceMessage unless needed fits in the drive's room.
void RequireRoom(const platform::DriveSpace& space, const std::string& doing, std::uint64_t needed);

// Reads the room of the drive that holds a folder (platform::FreeSpaceOf in the program).
using FreeSpaceReader = std::function<platform::DriveSpace(const std::string& folder)>;

// Keeps a download into folder from taking the last reserve bytes of the drive. What the download
// holds already counts as room, since it goes when the download fails: the figures of its error are
// those of the drive without it. The drive is asked again after every few megabytes written, so
// that a drive that other programs fill meanwhile is noticed too. A drive whose room the system
// cannot tell (a missing folder, a file system that does not say) is written to as before, and
// asked again later.
class DownloadRoom {
public:
    DownloadRoom(std::string folder, std::string packageName, FreeSpaceReader read,
                 std::uint64_t reserve);

    // The room for a download into the file at path (folders separated by backslashes).
    [[nodiscard]] static DownloadRoom ForFile(const std::string& path, FreeSpaceReader read,
                                              std::uint64_t reserve);

    // Before the body: the package is total bytes long, and held of them are written already.
    void RequireRoomForPackage(std::uint64_t total, std::uint64_t held);

    // Before count more bytes go after held; total when the package's length is known.
    void RequireRoomToWrite(std::uint64_t count, std::uint64_t held,
                            std::optional<std::uint64_t> total);

private:
    [[noreturn]] void Refuse(const platform::DriveSpace& space, std::uint64_t needed,
                             std::uint64_t held, bool atLeast) const;
    [[nodiscard]] std::optional<platform::DriveSpace> Look();
    void AllowUntilNextLook(const platform::DriveSpace& space);

    std::string folder_;
    std::string doing_;
    FreeSpaceReader read_;
    std::uint64_t reserve_;
    std::uint64_t unchecked_ = 0; // what may be written before the drive is asked again
};
