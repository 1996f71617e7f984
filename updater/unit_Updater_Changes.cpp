/*
 * Fills the list of changes that Update shows after an install, from the change log in the Trolvik
 * folder, or with a single notice when the revision went down.
 */
#include "updater/unit_Updater.h"

#include "platform/files.h"
#include "updater/change_log.h"

void TUpdater::GetChanges(TRunLog& log, std::int32_t installedRevision, std::int32_t targetRevision,
                          std::vector<std::string>& changes) const {
    log.emplace_back("procedure GetChanges");
    if (targetRevision < installedRevision) {
        changes.emplace_back("Trolvik have been updated to a lower revision than before. Therefor "
                             "no changes are displayed here.");
        return;
    }
    const std::string path = TrolvikFolder().ChangeLog();
    const std::vector<std::string> lines = SplitIntoLines(platform::ReadFileBytes(path));
    log.push_back(path + " loaded");
    // A failure is only logged: the install is done already, and Update still opens its window.
    if (!ExtractChanges(lines, installedRevision, changes)) {
        log.emplace_back("Failed to read changes from changes.txt");
    }
}
