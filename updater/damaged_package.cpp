#include "updater/damaged_package.h"

#include "lookup/package_policy.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "platform/system_error.h"
#include "updater/failed_check.h"

namespace {

// Why the package at path may not be unpacked, as the run log gives the reason; empty when it may.
std::string PackageDefectText(const std::string& path, const PackageKey& key) {
    try {
        const std::optional<PackageDefect> defect =
            PackageFileDefect(path, PackagePlace::Cache, key, KeptSignature(path));
        return defect ? defect->reason : std::string();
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
    const std::string defect = PackageDefectText(path, key);
    if (defect.empty()) {
        return true;
    }
    DiscardDamagedPackage(log, path, defect);
    return false;
}
