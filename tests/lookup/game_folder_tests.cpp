// The paths of a game folder's files are its path and the name put together as they stand: a
// folder given with a trailing backslash keeps it, and the name's own comes after it.
#include "lookup/game_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every path of the folder, in the order of the rows below.
std::vector<std::string> Paths(const GameFolder& folder) {
    return {folder.Executable(),
            folder.WorkingDirectory(),
            folder.ChangeLog(),
            folder.RunLog(),
            folder.CacheRoot(),
            folder.CacheWarning(),
            folder.SourceCache("LastNightly"),
            folder.UnfinishedInstallRecord(),
            folder.InstallHistory()};
}

TEST(GameFolderTest, EachPathIsTheFolderFollowedByTheName) {
    EXPECT_EQ(Paths(GameFolder("C:\\Games\\Trolvik")),
              (std::vector<std::string>{
                  "C:\\Games\\Trolvik\\trolvik.exe", "C:\\Games\\Trolvik\\",
                  "C:\\Games\\Trolvik\\changes.log", "C:\\Games\\Trolvik\\TrolvikAutoUpdate.log",
                  "C:\\Games\\Trolvik\\AutoUpdateCache",
                  "C:\\Games\\Trolvik\\AutoUpdateCache\\warning.txt",
                  "C:\\Games\\Trolvik\\AutoUpdateCache\\LastNightly",
                  "C:\\Games\\Trolvik\\AutoUpdateCache\\unfinished_install.txt",
                  "C:\\Games\\Trolvik\\AutoUpdateCache\\install_history.txt"}));
}

TEST(GameFolderTest, AFolderWithATrailingBackslashGivesADoubledOne) {
    EXPECT_EQ(Paths(GameFolder("D:\\")),
              (std::vector<std::string>{"D:\\\\trolvik.exe", "D:\\\\", "D:\\\\changes.log",
                                        "D:\\\\TrolvikAutoUpdate.log", "D:\\\\AutoUpdateCache",
                                        "D:\\\\AutoUpdateCache\\warning.txt",
                                        "D:\\\\AutoUpdateCache\\LastNightly",
                                        "D:\\\\AutoUpdateCache\\unfinished_install.txt",
                                        "D:\\\\AutoUpdateCache\\install_history.txt"}));
}

} // namespace
