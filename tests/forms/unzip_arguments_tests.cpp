/*
 * Checks how an archive path and a target folder are split into the package's folder, the package
 * name and a target relative to that folder. This keeps characters outside ASCII out of the last
 * two where possible. The cases also cover the inputs for which a full path has to remain.
 */
#include "forms/unzip_arguments.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct ArgumentsCase {
    std::string name;
    std::string zipFile;
    std::string targetDir;
    UnzipArguments arguments;
};

// GoogleTest finds this by its name and prints the row's name in place of the raw bytes of the
// struct.
void PrintTo(const ArgumentsCase& row, std::ostream* out) {
    *out << row.name;
}

class ShortUnzipArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(ShortUnzipArgumentsTest, StayInAsciiWhereTheyCan) {
    EXPECT_EQ(ShortUnzipArguments(GetParam().zipFile, GetParam().targetDir), GetParam().arguments);
}

// "Игры" (games) in UTF-8.
const std::string kGames = "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B";
const std::string kCache = "D:\\" + kGames + "\\Trolvik\\AutoUpdateCache\\LastNightly";

// The target lies two levels above the cache, hence "..\..". Folder names compare without regard
// to case, and a doubled backslash counts as one separator. Games-copy only begins like Games, so
// it is a sibling and not a subfolder. A full target remains on another drive or when the relative
// one would not be ASCII. The first part is empty, and both paths stay as given, for a network
// share or a package name outside ASCII.
const std::vector<ArgumentsCase> kArgumentsCases{
    {"PackageInTheGamesCache",
     kCache + "\\TRVK-win32-nightly-r990.zip",
     "D:\\" + kGames + "\\Trolvik",
     {kCache, "TRVK-win32-nightly-r990.zip", "..\\.."}},
    {"GameInADriveRoot",
     "D:\\\\AutoUpdateCache\\LastNightly\\p.zip",
     "D:\\",
     {"D:\\\\AutoUpdateCache\\LastNightly", "p.zip", "..\\.."}},
    {"CaseOfTheSameFolderDiffers",
     "C:\\Games\\cache\\p.zip",
     "c:\\GAMES",
     {"C:\\Games\\cache", "p.zip", ".."}},
    {"TargetIsThePackagesFolder", "C:\\Games\\p.zip", "C:\\Games\\", {"C:\\Games", "p.zip", "."}},
    {"SiblingFolder",
     "C:\\Games\\p.zip",
     "C:\\Games-copy\\Trolvik",
     {"C:\\Games", "p.zip", "..\\Games-copy\\Trolvik"}},
    {"SiblingFolderOutsideAscii",
     "C:\\Games\\p.zip",
     "C:\\" + kGames,
     {"C:\\Games", "p.zip", "C:\\" + kGames}},
    {"PackageInADriveRoot", "C:\\p.zip", "C:\\Trolvik", {"C:\\", "p.zip", "Trolvik"}},
    {"OtherDrive", "C:\\cache\\p.zip", "D:\\Trolvik", {"C:\\cache", "p.zip", "D:\\Trolvik"}},
    {"NetworkShare",
     "\\\\server\\share\\p.zip",
     "\\\\server\\share",
     {"", "\\\\server\\share\\p.zip", "\\\\server\\share"}},
    {"PackageNamedOutsideAscii",
     "C:\\cache\\" + kGames + ".zip",
     "C:\\",
     {"", "C:\\cache\\" + kGames + ".zip", "C:\\"}},
};

INSTANTIATE_TEST_SUITE_P(Paths, ShortUnzipArgumentsTest, testing::ValuesIn(kArgumentsCases),
                         test_support::CaseName());

} // namespace
