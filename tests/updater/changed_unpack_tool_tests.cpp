// Update over a game installed from a package still in the cache, with the real unzip.exe beside
// the test program: the tool reads the archive of the changed entries, writes only those, and
// unpacks the whole package when the player changed a file.
#include "forms/window_front_end.h"
#include "tests/support/case_name.h"
#include "tests/support/test_files.h"
#include "tests/support/window_script.h"
#include "tests/support/working_directory_test.h"
#include "tests/support/zip_writer.h"
#include "updater/unit_Updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test_support::ReadFileBytes;
using test_support::Window;
using test_support::WindowScript;
using test_support::WriteFileBytes;
using test_support::ZipEntry;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// An entry as Info-ZIP zip writes it from a stream: sizes in a ZIP64 extra field.
ZipEntry FromStream(std::string name, std::string content) {
    // Both strings are taken by value and moved, so a caller can pass literals or temporaries
    // without an extra copy of the content.
    ZipEntry entry{std::move(name), std::move(content)};
    entry.fromStream = true;
    return entry;
}

// The r987 package, which is also the source of the installed files. Set against kNewEntries,
// trolvik.exe and changes.log differ in content, data/map.bin and data/sound.bin are equal, and
// data/new.bin is absent here. A name ending in a slash is a directory entry and has no content.
const std::vector<ZipEntry> kInstalledEntries = {{"trolvik.exe", "game r987"},
                                                 {"data/", ""},
                                                 {"data/map.bin", std::string(5000, 'm')},
                                                 FromStream("data/sound.bin", "sound"),
                                                 {"changes.log", "r987"}};
// Of these, trolvik.exe, data/new.bin and changes.log are what an update from r987 has to write.
// Keep data/sound.bin equal to the entry above: the test reads its date to tell whether the whole
// package was unpacked.
const std::vector<ZipEntry> kNewEntries = {{"trolvik.exe", "game r988"},
                                           {"data/", ""},
                                           {"data/map.bin", std::string(5000, 'm')},
                                           FromStream("data/sound.bin", "sound"),
                                           FromStream("data/new.bin", "new in r988"),
                                           {"changes.log", "r988"}};

// One way the installed game can look before the update. Rows use designated initializers, so a
// field left out keeps its default.
struct ToolCase {
    const char* name;
    bool playerChangedMap = false;
    // Each unpacking shows one "Unzip" window, so the number of captions is also the expected
    // number of tool runs: one for the changed entries, and a second when the whole package
    // follows.
    std::vector<std::string> windows; // captions, in order
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of the bytes of the struct.
void PrintTo(const ToolCase& row, std::ostream* out) {
    *out << row.name;
}

class ChangedUnpackToolTest : public WorkingDirectoryTest,
                              public testing::WithParamInterface<ToolCase> {
protected:
    // Sets by hand the state that a run would otherwise find out: the game directory and r987 as
    // installed. PrepareZipCache comes after FTrolvikDir is set and before the test writes
    // packages to the cache paths.
    ChangedUnpackToolTest() {
        updater_.FTrolvikDir = Directory().Path();
        updater_.FInstalledRevision = 987;
        updater_.FSkipChangeLog = true;
        updater_.PrepareZipCache();
    }

    // Declared before updater_, which is constructed with a reference to it: members are built in
    // this order and destroyed in reverse.
    WindowFrontEnd frontEnd_;
    TUpdater updater_{frontEnd_};
};

TEST_P(ChangedUnpackToolTest, WritesTheChangedFiles) {
    const ToolCase& row = GetParam();
    const std::string game = updater_.FTrolvikDir;
    // Both packages are put in the cache up front, so the old and the new entries are at hand and
    // the test needs no server.
    WriteFileBytes(updater_.GetZipFilePath(987),
                   test_support::MakeZip(kInstalledEntries, test_support::ZipEnd::Zip64Records));
    WriteFileBytes(updater_.GetZipFilePath(988),
                   test_support::MakeZip(kNewEntries, test_support::ZipEnd::Zip64Records));
    // The loop below skips the "data/" entry, so the directory for map.bin and sound.bin is made
    // here.
    test_support::MakeDirectory(game + "\\data");
    for (const ZipEntry& entry : kInstalledEntries) {
        if (!entry.name.ends_with('/')) {
            std::string path = game + "\\" + entry.name;
            // Zip names use forward slashes. "data/map.bin" becomes the game directory followed by
            // "\data\map.bin".
            std::ranges::replace(path, '/', '\\');
            WriteFileBytes(path, entry.content);
        }
    }
    if (row.playerChangedMap) {
        // The file now differs from the r987 package, although r987 and r988 hold the same map. An
        // update that writes just the changed entries would leave this text in place.
        WriteFileBytes(game + "\\data\\map.bin", "the player's map");
    }
    // A file that the tool writes gets the entry's date: the unchanged ones keep this one.
    const auto dayAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(Directory() / "data\\sound.bin", dayAgo);
    std::filesystem::last_write_time(Directory() / "trolvik.exe", dayAgo);
    // Read back from the file rather than taken from dayAgo, so a rounding by the file system
    // cannot upset the equality check further down.
    const auto untouched = std::filesystem::last_write_time(Directory() / "data\\sound.bin");
    // Made after the map was overwritten, so in the second row the install is recorded over a game
    // that already differs from its package.
    updater_.RecordInstall(updater_.GetZipFilePath(987), true);
    TRunLog log;
    {
        WindowScript script;
        for (const std::string& caption : row.windows) {
            // The unzip window needs no click, so the action is empty; the script just names the
            // windows that are to come.
            script.Expect(caption, [](Window&) {});
        }
        updater_.Update(log, 988, false);
    }

    // Expected in both rows: even when the player changed a file, the archive of the changed
    // entries is handed to the tool first. The -o switch makes unzip overwrite existing files
    // without asking.
    EXPECT_THAT(log, Contains("unzip.exe -o \"" + updater_.GetZipCacheDir(rsLastNightly) +
                              "\\TRVK-win32-nightly-r988.changed.zip\" -d \"" + game + "\""));
    for (const ZipEntry& entry : kNewEntries) {
        if (!entry.name.ends_with('/')) {
            std::string path = game + "\\" + entry.name;
            std::ranges::replace(path, '/', '\\');
            // The list includes data/map.bin, so in the second row this also shows that the
            // player's map was replaced by the package's.
            EXPECT_EQ(ReadFileBytes(path), entry.content) << entry.name;
        }
    }
    // Compares two truth values. As installed, the date is kept, and true equals !false. With a
    // changed map the whole package is unpacked, sound.bin gets a new date, and false equals
    // !true.
    EXPECT_EQ(std::filesystem::last_write_time(Directory() / "data\\sound.bin") == untouched,
              !row.playerChangedMap);
    // trolvik.exe was given the same dayAgo as sound.bin, so its old date can be compared through
    // the same variable.
    EXPECT_NE(std::filesystem::last_write_time(Directory() / "trolvik.exe"), untouched);
    for (const std::string& name :
         std::vector<std::string>{"TRVK-win32-nightly-r988.zip", "TRVK-win32-nightly-r987.zip"}) {
        EXPECT_TRUE(test_support::PathExists(updater_.GetZipCacheDir(rsLastNightly) + "\\" + name));
    }
    for (const auto& file :
         std::filesystem::directory_iterator(updater_.GetZipCacheDir(rsLastNightly))) {
        // The archive of the changed entries is temporary and must be gone after the update, while
        // both full packages stay in the cache.
        EXPECT_THAT(file.path().filename().string(), Not(HasSubstr(".changed")));
    }
}

INSTANTIATE_TEST_SUITE_P(Games, ChangedUnpackToolTest,
                         testing::Values(ToolCase{.name = "AsInstalled", .windows = {"Unzip"}},
                                         ToolCase{.name = "PlayerChangedAFile",
                                                  .playerChangedMap = true,
                                                  .windows = {"Unzip", "Unzip"}}),
                         test_support::CaseName());

} // namespace
