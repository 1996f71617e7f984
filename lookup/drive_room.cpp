#include "lookup/drive_room.h"

#include "platform/system_error.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

// How much is written between two looks at the drive's room, at the most.
constexpr std::uint64_t kLookEvery = std::uint64_t{8} * 1024 * 1024;

std::uint64_t SaturatingSum(std::uint64_t left, std::uint64_t right) {
    return left > std::numeric_limits<std::uint64_t>::max() - right
               ? std::numeric_limits<std::uint64_t>::max()
               : left + right;
}

struct Unit {
    const char* name;
    double size;
};

Unit UnitFor(std::uint64_t bytes) {
    constexpr std::array<const char*, 6> kNames = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double size = 1024.0;
    std::size_t index = 0;
    while (index + 1 < kNames.size() && static_cast<double>(bytes) >= size * 1024.0) {
        size *= 1024.0;
        ++index;
    }
    return {kNames[index], size};
}

std::string InUnit(std::uint64_t bytes, const Unit& unit) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f %s", static_cast<double>(bytes) / unit.size,
                  unit.name);
    return text.data();
}

} // namespace

std::string NotEnoughSpaceMessage(const std::string& drive, const std::string& doing,
                                  std::uint64_t needed, std::uint64_t freeBytes, bool atLeast) {
    const Unit unit = UnitFor(std::max(needed, freeBytes));
    std::string neededText = InUnit(needed, unit);
    std::string freeText = InUnit(freeBytes, unit);
    if (neededText == freeText) {
        neededText = std::to_string(needed) + " bytes";
        freeText = std::to_string(freeBytes) + " bytes";
    }
    return "Not enough free space on drive " + drive + " to " + doing + ": " +
           (atLeast ? "more than " : "") + neededText + " needed, " + freeText + " free";
}

void RequireRoom(const platform::DriveSpace& space, const std::string& doing,
                 std::uint64_t needed) {
    if (needed > space.freeBytes) {
        throw NotEnoughSpaceError(
            NotEnoughSpaceMessage(space.drive, doing, needed, space.freeBytes));
    }
}

DownloadRoom::DownloadRoom(std::string folder, std::string packageName, FreeSpaceReader read,
                           std::uint64_t reserve)
    : folder_(std::move(folder)), doing_("download " + std::move(packageName)),
      read_(std::move(read)), reserve_(reserve) {
}

DownloadRoom DownloadRoom::ForFile(const std::string& path, FreeSpaceReader read,
                                   std::uint64_t reserve) {
    const std::size_t slash = path.find_last_of('\\');
    return {path.substr(0, slash), path.substr(slash + 1), std::move(read), reserve};
}

void DownloadRoom::RequireRoomForPackage(std::uint64_t total, std::uint64_t held) {
    const std::optional<platform::DriveSpace> looked = Look();
    if (!looked) {
        return;
    }
    const platform::DriveSpace& space = *looked;
    const std::uint64_t rest = total - std::min(held, total);
    if (SaturatingSum(rest, reserve_) > space.freeBytes) {
        Refuse(space, SaturatingSum(total, reserve_), held, false);
    }
    AllowUntilNextLook(space);
}

void DownloadRoom::RequireRoomToWrite(std::uint64_t count, std::uint64_t held,
                                      std::optional<std::uint64_t> total) {
    if (count <= unchecked_) {
        unchecked_ -= count;
        return;
    }
    const std::optional<platform::DriveSpace> looked = Look();
    if (!looked) {
        return;
    }
    const platform::DriveSpace& space = *looked;
    if (SaturatingSum(count, reserve_) > space.freeBytes) {
        Refuse(space,
               total ? SaturatingSum(*total, reserve_)
                     : SaturatingSum(SaturatingSum(held, count), reserve_),
               held, !total);
    }
    AllowUntilNextLook(space);
    unchecked_ -= std::min(count, unchecked_);
}

void DownloadRoom::Refuse(const platform::DriveSpace& space, std::uint64_t needed,
                          std::uint64_t held, bool atLeast) const {
    throw NotEnoughSpaceError(NotEnoughSpaceMessage(space.drive, doing_, needed,
                                                    SaturatingSum(space.freeBytes, held), atLeast));
}

std::optional<platform::DriveSpace> DownloadRoom::Look() {
    try {
        return read_(folder_);
    } catch (const SystemError&) {
        unchecked_ = kLookEvery;
        return std::nullopt;
    }
}

void DownloadRoom::AllowUntilNextLook(const platform::DriveSpace& space) {
    unchecked_ = std::min(space.freeBytes - std::min(space.freeBytes, reserve_), kLookEvery);
}
