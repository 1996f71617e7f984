// Which programs hold the game's files: a file open in another program counts, a free or missing
// one does not. Under Wine the Restart Manager names nobody, so this also holds the fallback.
#include "platform/files_in_use.h"
#include "platform/win32/scoped_handles.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProgramsUsingFilesTest, NameTheHoldersOfFilesOpenElsewhereOnly) {
    const test_support::TemporaryDirectory directory;
    const std::string held = directory / "trolvik.exe";
    const std::string free = directory / "engine.dll";
    test_support::WriteFileBytes(held, "MZ");
    test_support::WriteFileBytes(free, "MZ");
    const std::vector<std::string> files{held, free, directory / "missing.dll"};
    EXPECT_EQ(platform::ProgramsUsingFiles(files), std::vector<std::string>{});

    {
        // Open as a running program's image is: shared for reading only.
        const platform::win32::UniqueKernelHandle open = platform::win32::OwnFileHandle(
            CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(open);
        const std::vector<std::string> holders = platform::ProgramsUsingFiles(files);
        ASSERT_EQ(holders.size(), 1U);
        // The Restart Manager names this test program; its stand-in names the file.
        EXPECT_FALSE(holders.front().empty());
    }
    EXPECT_EQ(platform::ProgramsUsingFiles(files), std::vector<std::string>{});
}

} // namespace
