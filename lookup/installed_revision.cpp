#include "lookup/unit_RevisionLookup.h"

#include "lookup/game_folder.h"
#include "lookup/release_classifier.h"
#include "platform/version_resource.h"

std::int32_t GetLocalRevision(const std::string& gameDir) {
    try {
        return ClassifyRelease(GetFileVersionString(GameFolder(gameDir).Executable())).Revision;
    } catch (...) {
        // The revision is only ever "unknown" to the caller, whatever went wrong.
        return -1;
    }
}

std::string GetFileVersionString(const std::string& fileName) {
    // Only the language-neutral Unicode string table: game builds put their FileVersion there.
    return platform::QueryVersionString(fileName, R"(\\StringFileInfo\\000004b0\\FileVersion)");
}
