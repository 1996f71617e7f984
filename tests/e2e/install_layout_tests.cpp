// What `cmake --install` puts into the program's directory: everything the program needs beside it
// and the licences, nothing else.
#include "tests/e2e/end_to_end_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(InstalledProgram, HoldsTheProgramUnzipAndTheLicences) {
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(e2e::InstalledProgramDirectory())) {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(files, testing::UnorderedElementsAre("TrolvikAutoUpdate.exe", "unzip.exe",
                                                     "unzip-LICENSE.txt", "README.md", "LICENSE"));
}

} // namespace
