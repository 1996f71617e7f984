/*
 * Pins the exact sentence DescribeGameFiles makes from a revision, a number of checked files and
 * the list of wrong ones.
 */
#include "updater/game_files_check.h"

#include <gtest/gtest.h>

namespace {

TEST(GameFilesCheckTest, SaysWhatItFound) {
    struct Row {
        std::size_t checked;
        std::vector<std::string> wrong;
        const char* said;
    };
    // The verb follows the number of wrong files, not of checked ones: 1 of 5 "is missing or
    // differs", 2 of 5 "are missing or differ". Of seven wrong files five are named, which leaves
    // 7 - 5 = 2 to count.
    const Row rows[] = {
        {3, {}, "All 3 files of r988 are as in its package."},
        {1, {}, "The file of r988 is as in its package."},
        {5,
         {"changes.log"},
         "1 of 5 files of r988 is missing or differs from its package: changes.log."},
        {5,
         {"changes.log", "data\\a.bin"},
         "2 of 5 files of r988 are missing or differ from its package: changes.log, data\\a.bin."},
        // The first few are named, the rest counted.
        {9,
         {"a", "b", "c", "d", "e", "f", "g"},
         "7 of 9 files of r988 are missing or differ from its package: a, b, c, d, e and 2 more."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DescribeGameFiles(988, row.checked, row.wrong), row.said);
    }
}

} // namespace
