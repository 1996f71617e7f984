// Unattended runs that fail on the way to the new revision: the user is told, the run log says
// why, and the installed game stays as it was and is not started.
#include "tests/e2e/scenario_test.h"
#include "tests/support/case_name.h"

namespace {

using namespace e2e;

const std::vector<Scenario> kFailureScenarios{
    // The download notice's error first, then the program's error box at its end. Started by the
    // setting instead of the switch; the outdated package stays in the cache, for the next run to
    // rebuild the new one from.
    {.name = "PackageNotOnTheServer",
     .installedGame = "r987",
     .settings = {.skipGUI = true, .skipChangeLog = true, .askBeforeUpdate = false},
     .cachedPackages = {{"LastNightly", 988}},
     .windows = {{.caption = "Trolvik Auto Update 1.1", .button = "OK"},
                 {.caption = "Error", .button = "OK"}},
     .runLog =
         Join({CheckForUpdates(false, 990),
               InstalledRevision(987),
               RevisionsDiffer(),
               UpdateWithoutAsking(),
               DownloadedPackage("LastNightly", 990),
               {"ERROR: Failed to download file: \"{nightly}/win32/TRVK-win32-nightly-r990.zip\" "
                "Internal error message: HTTP/1.1 404 Not Found",
                "Exception detected with message: HTTP/1.1 404 Not Found"}}),
     .gameAfter = "r987",
     .gameDirectoryAfter =
         Join({CacheWith({988}, {}), {"TrolvikAutoUpdate.log", "changes.log", "trolvik.exe"}}),
     .downloadedPackages = {990}},
    // unzip.exe fails on the package: its message box, then a quiet end without an error box. The
    // package leaves the cache, so that a corrected one under the same revision is fetched.
    {.name = "PackageCannotBeUnpacked",
     .installedGame = "r987",
     .settings = {.skipChangeLog = true, .askBeforeUpdate = false},
     .arguments = "/auto",
     .brokenPackagesOnServer = {990},
     .windows = {{.caption = "Error", .button = "OK", .texts = {"ERROR: Unzip process failed!"}}},
     .runLog = Join({CheckForUpdates(false, 990),
                     InstalledRevision(987),
                     RevisionsDiffer(),
                     UpdateWithoutAsking(),
                     DownloadedPackage("LastNightly", 990),
                     Unpacking("LastNightly", 990),
                     {"Damaged zip file deleted from the cache: "
                      "\"{game}\\AutoUpdateCache\\LastNightly\\TRVK-win32-nightly-r990.zip\" "
                      "Reason: unzip.exe could not unpack it (exit status 81)",
                      "Unzip Failed. Exiting InstallZip procedure by throwing a QuitException "
                      "because Unzip failed",
                      "QuitException detected with message: Unzip failed"}}),
     .gameAfter = "r987",
     // The record keeps the next run from trusting what the tool may have written.
     .gameDirectoryAfter = Join({CacheAfterInstall({}, {}),
                                 {"AutoUpdateCache\\unfinished_install.txt",
                                  "TrolvikAutoUpdate.log", "changes.log", "trolvik.exe"}}),
     .downloadedPackages = {990}},
};
INSTANTIATE_TEST_SUITE_P(Failures, ScenarioTest, testing::ValuesIn(kFailureScenarios),
                         test_support::CaseName());

} // namespace
