// An update whose package is rebuilt from the package of the revision before, which the cache
// still holds: the program asks only for what changed, installs the new package, and clears the
// older one away once the new one is complete.

#include "tests/e2e/end_to_end_run.h"
#include "tests/e2e/scenario.h"
#include "tests/support/file_bytes.h"
#include "tests/support/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace e2e;
using testing::Contains;
using testing::HasSubstr;

// The revision's package with a large file that both revisions share.
std::string PackageWithWorld(int revision) {
    std::vector<test_support::ZipEntry> entries = PackageEntries(revision);
    entries.push_back({.name = "data/world.pak",
                       .content = test_support::RandomBytes(std::size_t{3} * 1024 * 1024, 5)});
    return test_support::MakeZip(entries);
}

TEST(RebuiltUpdateTest, OlderPackageInTheCacheGivesWhatItSharesAndGoesOnceTheNewOneIsComplete) {
    EndToEndRun run(true, "game");
    run.InstallGame("r987");
    run.WriteSettings({.skipChangeLog = true, .askBeforeUpdate = false, .startGame = false});
    run.OfferRevisions(990, 988);
    run.PutBytesInCache({"LastNightly", 988}, PackageWithWorld(988));
    const std::string newer = PackageWithWorld(990);
    run.ServePackageBytesInRanges(990, newer);

    run.StartProgram("/auto");
    ASSERT_EQ(run.WaitForProgramEnd(), 0U);

    EXPECT_EQ(run.InstalledGame(), "r990");
    const Lines log = run.RunLogLines();
    EXPECT_THAT(log, Contains(HasSubstr("Rebuilding the package from the cached \"")));
    EXPECT_THAT(log, Contains(HasSubstr("Package rebuilt: ")));
    EXPECT_THAT(log, testing::Not(Contains(HasSubstr("whole package"))));
    EXPECT_EQ(test_support::ReadFileBytes(run.GameDirectory() + "\\AutoUpdateCache\\LastNightly\\"
                                                                "TRVK-win32-nightly-r990.zip"),
              newer);
    EXPECT_THAT(run.GameDirectoryEntries(),
                testing::Not(Contains(HasSubstr("TRVK-win32-nightly-r988.zip"))));
    // No request for the whole package: the end, then the ranges.
    EXPECT_EQ(run.DownloadedPackages(), (std::vector<int>{990, 990}));
}

} // namespace
