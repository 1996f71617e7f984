// An update whose package is rebuilt from the package of another revision that the cache still
// holds (the revision before, or a newer one when going back, in either source's directory): the
// program asks only for what changed, installs the new package, and clears the source's directory
// of the other packages once the new one is complete.

#include "tests/e2e/end_to_end_run.h"
#include "tests/e2e/scenario.h"
#include "tests/support/file_bytes.h"
#include "tests/support/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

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

struct CachedCase {
    const char* name;
    CachedPackage cached;
    int target = 0;
    bool clearedAfter; // the current source's directory is cleared, the other one's is not
};

class RebuiltUpdateTest : public testing::TestWithParam<CachedCase> {};

TEST_P(RebuiltUpdateTest, CachedPackageGivesWhatItSharesAndTheCurrentSourceIsClearedAfter) {
    const CachedCase& cached = GetParam();
    EndToEndRun run(true, "game");
    run.InstallGame("r987");
    run.WriteSettings({.skipChangeLog = true, .askBeforeUpdate = false, .startGame = false});
    run.OfferRevisions(cached.target, 988);
    run.PutBytesInCache(cached.cached, PackageWithWorld(cached.cached.revision));
    const std::string newer = PackageWithWorld(cached.target);
    run.ServePackageBytesInRanges(cached.target, newer);

    run.StartProgram("/auto");
    ASSERT_EQ(run.WaitForProgramEnd(), 0U);

    std::string targetGame = "r";
    targetGame += std::to_string(cached.target);
    EXPECT_EQ(run.InstalledGame(), targetGame);
    const Lines log = run.RunLogLines();
    EXPECT_THAT(log, Contains(HasSubstr("Rebuilding the package from the cached \"")));
    EXPECT_THAT(log, Contains(HasSubstr("Package rebuilt: ")));
    EXPECT_THAT(log, testing::Not(Contains(HasSubstr("whole package"))));
    EXPECT_EQ(test_support::ReadFileBytes(run.GameDirectory() + "\\AutoUpdateCache\\LastNightly\\" +
                                          PackageName(cached.target)),
              newer);
    const std::string cachedName = PackageName(cached.cached.revision);
    EXPECT_EQ(std::ranges::any_of(run.GameDirectoryEntries(),
                                  [&](const std::string& entry) {
                                      return entry.find(cachedName) != std::string::npos;
                                  }),
              !cached.clearedAfter);
    // No request for the whole package: the end, then the ranges.
    EXPECT_EQ(run.DownloadedPackages(), (std::vector<int>{cached.target, cached.target}));
}

INSTANTIATE_TEST_SUITE_P(
    Cached, RebuiltUpdateTest,
    testing::Values(CachedCase{"TheRevisionBefore", {"LastNightly", 988}, 990, true},
                    // As when going back: the target older than the package of the other source.
                    CachedCase{"ANewerOneOfTheOtherSource", {"CoopPublicServer", 990}, 988, false}),
    [](const testing::TestParamInfo<CachedCase>& testCase) { return testCase.param.name; });

} // namespace
