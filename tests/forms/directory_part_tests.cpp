/*
 * Compares what DirectoryPart cuts from a file name with the expected directory, once for each row
 * of a table.
 */
#include "forms/directory_part.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace {

struct DirectoryCase {
    const char* name;
    const char* fileName;
    const char* directory;
};

class DirectoryPartTest : public testing::TestWithParam<DirectoryCase> {};

TEST_P(DirectoryPartTest, EndsBeforeTheLastSeparatorButKeepsARoot) {
    EXPECT_EQ(DirectoryPart(GetParam().fileName), GetParam().directory);
}

// The last backslash is dropped unless a colon or another backslash stands right before it:
// "D:\x.exe" keeps "D:\", while "\x.exe" leaves nothing. A colon also ends a directory, so
// "D:x.exe" gives "D:", and "C:/Games/x.exe" gives "C:" because forward slashes count as ordinary
// characters.
constexpr DirectoryCase kDirectoryCases[] = {
    {"FileInADirectory", "D:\\Games\\Trolvik\\x.exe", "D:\\Games\\Trolvik"},
    {"FileInADriveRoot", "D:\\x.exe", "D:\\"},
    {"BareFileName", "trolvik.exe", ""},
    {"EmptyText", "", ""},
    {"DriveRelativeFile", "D:x.exe", "D:"},
    {"NetworkShare", "\\\\server\\share\\x", "\\\\server\\share"},
    {"NetworkServerOnly", "\\\\server", "\\\\"},
    {"RootOfTheCurrentDrive", "\\x.exe", ""},
    {"DoubledBackslashKeepsBoth", "C:\\Games\\\\x.exe", "C:\\Games\\\\"},
    {"TrailingBackslash", "C:\\Games\\", "C:\\Games"},
    {"ForwardSlashIsNoSeparator", "C:/Games/x.exe", "C:"},
};

INSTANTIATE_TEST_SUITE_P(FileNames, DirectoryPartTest, testing::ValuesIn(kDirectoryCases),
                         test_support::CaseName());

} // namespace
