#include "updater/damaged_package.h"

#include "lookup/zip_file_check.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "platform/system_error.h"

void DiscardDamagedPackage(TRunLog& log, const std::string& path, const std::string& reason) {
    log.push_back("Damaged zip file deleted from the cache: \"" + path + "\" Reason: " + reason);
    platform::DeleteFileQuietly(path);
}

bool IsSoundPackage(TRunLog& log, const std::string& path) {
    if (!platform::FileExists(path)) {
        return false;
    }
    std::string defect;
    try {
        defect = ZipFileDefect(path);
    } catch (const SystemError& error) {
        defect = error.Message();
    }
    if (defect.empty()) {
        return true;
    }
    DiscardDamagedPackage(log, path, "It is not a whole zip archive: " + defect);
    return false;
}
