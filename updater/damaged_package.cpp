#include "updater/damaged_package.h"

#include "lookup/zip_file_check.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "platform/system_error.h"
#include "updater/failed_check.h"

namespace {

// Why the package at path may not be unpacked, as the run log gives the reason; empty when it may.
std::string PackageDefect(const std::string& path, const PackageKey& key) {
    std::string defect;
    try {
        defect = ZipPackageDefect(path, "It is not a whole zip archive: ");
    } catch (const SystemError& error) {
        defect = error.Message();
    }
    if (!defect.empty()) {
        return defect;
    }
    if (key.Empty()) {
        return {};
    }
    try {
        return KeptSignatureDefect(key, path);
    } catch (const SystemError& error) {
        return error.Message();
    }
}

} // namespace

void DiscardDamagedPackage(TRunLog& log, const std::string& path, const std::string& reason) {
    log.push_back("Damaged zip file deleted from the cache: \"" + path + "\" Reason: " + reason);
    platform::DeleteFileQuietly(path);
    platform::DeleteFileQuietly(SignaturePath(path));
    ForgetFailedCheck(path);
}

bool IsSoundPackage(TRunLog& log, const std::string& path, const PackageKey& key) {
    if (!platform::FileExists(path)) {
        return false;
    }
    const std::string defect = PackageDefect(path, key);
    if (defect.empty()) {
        return true;
    }
    DiscardDamagedPackage(log, path, defect);
    return false;
}
