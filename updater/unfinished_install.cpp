#include "updater/unfinished_install.h"

#include "lookup/game_folder.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "platform/system_error.h"
#include "platform/text_rules.h"

namespace {

std::string RecordPath(const std::string& trolvikDir) {
    return GameFolder(trolvikDir).UnfinishedInstallRecord();
}

} // namespace

void BeginUnfinishedInstall(const std::string& trolvikDir, std::int32_t installedBefore) {
    // On the disk before unzip writes a byte: after a power cut the new trolvik.exe may be there,
    // and only the record tells that the rest of the game may not.
    platform::SaveLinesToFile({text::FromInteger(installedBefore)}, RecordPath(trolvikDir),
                              platform::Durability::OnDisk);
}

void FinishUnfinishedInstall(const std::string& trolvikDir) noexcept {
    platform::DeleteFileQuietly(RecordPath(trolvikDir));
}

std::optional<std::int32_t> RevisionBeforeUnfinishedInstall(const std::string& trolvikDir) {
    const std::string path = RecordPath(trolvikDir);
    if (!platform::FileExists(path)) {
        return std::nullopt;
    }
    std::string content;
    try {
        content = platform::ReadFileBytes(path);
    } catch (const SystemError&) {
        // There is a record, so the unpacking did not finish; only the revision before it is lost.
        return -1;
    }
    const auto lineEnd = content.find_first_of("\r\n");
    return text::TryToInteger(content.substr(0, lineEnd)).value_or(-1);
}
