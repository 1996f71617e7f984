#include "updater/failed_check.h"

#include "platform/files.h"
#include "platform/system_error.h"
#include "platform/text_rules.h"

#include <cstdint>
#include <optional>

namespace {

std::string RecordPath(const std::string& zipPath) {
    return zipPath + ".failed-check.txt";
}

// The package by its size: a package replaced under the same name by the program takes its record
// along, so the size only tells a package that someone put there by hand.
std::string Identity(const std::string& zipPath) {
    const std::optional<std::uint64_t> size = platform::FileSize(zipPath);
    return "Size=" + std::to_string(size.value_or(0));
}

} // namespace

bool CheckFailedBefore(const std::string& zipPath) {
    const std::string record = RecordPath(zipPath);
    const std::string identity = Identity(zipPath);
    try {
        if (platform::FileExists(record) &&
            text::Trim(platform::ReadFileBytes(record)) == identity) {
            return true;
        }
        platform::SaveLinesToFile({identity}, record);
    } catch (const SystemError&) {
        // Without a record the next failure counts as the first again.
    }
    return false;
}

void ForgetFailedCheck(const std::string& zipPath) noexcept {
    platform::DeleteFileQuietly(RecordPath(zipPath));
}
