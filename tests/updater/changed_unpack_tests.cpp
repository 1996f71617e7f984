// An update over a game that the program installed from a package still in the cache hands the
// unzip runner only the entries that changed, and the whole package whenever the game folder may
// not hold the installed package as it was unpacked.
#include "lookup/package_layout.h"
#include "lookup/zip_file_check.h"
#include "platform/files.h"
#include "platform/input_file.h"
#include "tests/support/case_name.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/test_files.h"
#include "tests/support/working_directory_test.h"
#include "tests/support/zip_writer.h"
#include "updater/install_history.h"
#include "updater/unfinished_install.h"
#include "updater/unit_Updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test_support::ReadFileBytes;
using test_support::WriteFileBytes;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

const std::vector<test_support::ZipEntry> kInstalledEntries = {{"trolvik.exe", "game r987"},
                                                               {"data/", ""},
                                                               {"data/map.bin", "the map"},
                                                               {"data/old.bin", "gone in r988"},
                                                               {"changes.log", "r987"}};
const std::vector<test_support::ZipEntry> kNewEntries = {{"trolvik.exe", "game r988"},
                                                         {"data/", ""},
                                                         {"data/map.bin", "the map"},
                                                         {"data/new.bin", "new in r988"},
                                                         {"changes.log", "r988"}};
// The directory, the executable, the added file and the change log.
const std::vector<std::string> kChangedNames = {"trolvik.exe", "data/", "data/new.bin",
                                                "changes.log"};

// One unpacking that the runner was handed: the archive and the names of its entries.
struct Unpacking {
    std::string zipFile;
    std::vector<std::string> names;
};

// Writes the stored entries of the archive below targetDir, as the unzip tool would, but for
// those whose names are in skipped; the names of all its entries.
std::vector<std::string> UnpackStored(const std::string& zipFile, const std::string& targetDir,
                                      const std::vector<std::string>& skipped = {}) {
    const std::unique_ptr<platform::InputFile> file = platform::OpenInputFile(zipFile);
    std::vector<std::string> names;
    for (const ZipDirectoryEntry& entry : ZipFileEntries(zipFile)) {
        names.push_back(entry.name);
        std::string path = targetDir + "\\" + entry.name;
        std::ranges::replace(path, '/', '\\');
        if (entry.IsDirectory()) {
            if (!platform::DirectoryExists(path)) {
                test_support::MakeDirectory(path);
            }
        } else if (std::ranges::find(skipped, entry.name) == skipped.end()) {
            struct FileBytes : ArchiveBytes {
                platform::InputFile& file;
                explicit FileBytes(platform::InputFile& input) : file(input) {}
                std::uint64_t Size() override { return file.Size(); }
                std::string Read(std::uint64_t offset, std::size_t length) override {
                    return file.Read(offset, length);
                }
            } bytes(*file);
            const std::uint64_t dataOffset = *LocalDataOffset(bytes, entry.localHeaderOffset);
            WriteFileBytes(path, file->Read(dataOffset, static_cast<std::size_t>(entry.size)));
        }
    }
    return names;
}

enum class Cached : std::uint8_t { SameSource, OtherSource, Nowhere };

struct ChangedUnpackCase {
    const char* name;
    Cached installedPackage = Cached::SameSource;
    // The last line of the history of installs: revision and whether it went well; none when -1.
    std::int32_t lastInstalled = 987;
    bool lastInstallWent = true;
    bool unfinishedInstall = false;
    bool playerChangedMap = false;
    bool askBeforeOverwrite = false;
    // The files the user keeps when asked before they are replaced.
    std::vector<std::string> keptByChoice{};
    // true: the changed entries first; then whether the whole package follows.
    bool changedOnly = true;
    bool wholeAfter = false;
    // The new package lies in the other source's cache, so that fetching it clears the cache of
    // the source the run looks up, the installed revision's package with it.
    bool newPackageInOtherSource = false;
};

void PrintTo(const ChangedUnpackCase& row, std::ostream* out) {
    *out << row.name;
}

class ChangedUnpackTest : public WorkingDirectoryTest,
                          public testing::WithParamInterface<ChangedUnpackCase> {
protected:
    ChangedUnpackTest() {
        updater_.FTrolvikDir = Directory().Path();
        updater_.FInstalledRevision = 987;
        updater_.FSkipChangeLog = true;
        updater_.PrepareZipCache();
    }

    [[nodiscard]] std::vector<std::string> CacheFiles() const {
        std::vector<std::string> files;
        for (const TRevisionSource source : {rsLastNightly, rsCoopPublicServer}) {
            for (const std::string& name :
                 platform::FilesEndingIn(updater_.GetZipCacheDir(source), ".zip")) {
                files.push_back(name);
            }
        }
        return files;
    }

    test_support::ScriptedFrontEnd frontEnd_;
    TUpdater updater_{frontEnd_};
};

TEST_P(ChangedUnpackTest, HandsTheRunnerWhatTheFolderLacks) {
    const ChangedUnpackCase& row = GetParam();
    const std::string game = updater_.FTrolvikDir;
    const std::string newPackage = updater_.GetZipFilePath(988);
    WriteFileBytes(row.newPackageInOtherSource ? updater_.GetZipCacheDir(rsCoopPublicServer) +
                                                     "\\" + TUpdater::GetZipFileName(988)
                                               : newPackage,
                   test_support::MakeZip(kNewEntries));
    const std::string installedPackage = updater_.GetZipFilePath(987);
    WriteFileBytes(installedPackage, test_support::MakeZip(kInstalledEntries));
    static_cast<void>(UnpackStored(installedPackage, game));
    if (row.installedPackage == Cached::OtherSource) {
        platform::MoveFileReplacing(installedPackage, updater_.GetZipCacheDir(rsCoopPublicServer) +
                                                          "\\" + TUpdater::GetZipFileName(987));
    } else if (row.installedPackage == Cached::Nowhere) {
        platform::DeleteFileQuietly(installedPackage);
    }
    if (row.lastInstalled != -1) {
        updater_.RecordInstall(updater_.GetZipFilePath(986), true);
        updater_.RecordInstall(updater_.GetZipFilePath(row.lastInstalled), row.lastInstallWent);
    }
    if (row.unfinishedInstall) {
        BeginUnfinishedInstall(game, 987);
    }
    if (row.playerChangedMap) {
        WriteFileBytes(game + "\\data\\map.bin", "the player's map");
    }
    updater_.FAskBeforeOverwrite = row.askBeforeOverwrite;
    std::vector<Unpacking> unpackings;
    frontEnd_.unzip = [&](const std::string& zipFile, const std::string& targetDir, bool ask,
                          TRunLog&) {
        EXPECT_EQ(targetDir, game);
        EXPECT_EQ(ask, row.askBeforeOverwrite);
        unpackings.push_back({zipFile, UnpackStored(zipFile, targetDir, row.keptByChoice)});
    };
    TRunLog log;

    updater_.Update(log, 988, false);

    std::vector<std::string> expectedZips;
    if (row.changedOnly) {
        ASSERT_FALSE(unpackings.empty());
        EXPECT_EQ(unpackings.front().zipFile,
                  updater_.GetZipCacheDir(rsLastNightly) + "\\TRVK-win32-nightly-r988.changed.zip");
        EXPECT_THAT(unpackings.front().names, ElementsAreArray(kChangedNames));
        EXPECT_THAT(log, testing::Contains(
                             "Unpacking 4 changed entries of the package's 5; the other 1 are "
                             "in place already"));
    }
    const std::size_t wholeAt = row.changedOnly ? 1 : 0;
    ASSERT_EQ(unpackings.size(), wholeAt + (row.changedOnly && !row.wholeAfter ? 0 : 1));
    if (unpackings.size() > wholeAt) {
        EXPECT_EQ(unpackings[wholeAt].zipFile, newPackage);
    }
    if (row.wholeAfter) {
        EXPECT_THAT(log, testing::Contains(HasSubstr(
                             "1 of 5 files are missing or differ after unpacking the changed "
                             "entries, first: data\\map.bin: unpacking the whole package")));
    }
    // The game is at the new revision; what the new package no longer holds stays.
    EXPECT_EQ(ReadFileBytes(game + "\\data\\map.bin"), "the map");
    EXPECT_EQ(ReadFileBytes(game + "\\data\\new.bin"), "new in r988");
    EXPECT_EQ(ReadFileBytes(game + "\\data\\old.bin"), "gone in r988");
    for (const std::string& name : CacheFiles()) {
        EXPECT_THAT(name, testing::Not(HasSubstr(".changed")));
    }
    EXPECT_EQ(updater_.GetInstallHistory().back().revision, 988);
    EXPECT_TRUE(updater_.GetInstallHistory().back().installed);
    EXPECT_EQ(RevisionBeforeUnfinishedInstall(game), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Installs, ChangedUnpackTest,
    testing::Values(
        ChangedUnpackCase{.name = "InstalledPackageCached"},
        ChangedUnpackCase{.name = "InstalledPackageInTheOtherSource",
                          .installedPackage = Cached::OtherSource},
        ChangedUnpackCase{.name = "CacheClearedForTheNewPackage", .newPackageInOtherSource = true},
        ChangedUnpackCase{
            .name = "PlayerChangedAFile", .playerChangedMap = true, .wholeAfter = true},
        // Files kept by choice need only be there, as after unpacking the whole package.
        ChangedUnpackCase{.name = "FileKeptByChoice",
                          .askBeforeOverwrite = true,
                          .keptByChoice = {"changes.log"}},
        ChangedUnpackCase{.name = "InstalledPackageNotCached",
                          .installedPackage = Cached::Nowhere,
                          .changedOnly = false},
        ChangedUnpackCase{.name = "NoHistory", .lastInstalled = -1, .changedOnly = false},
        ChangedUnpackCase{
            .name = "AnotherRevisionInstalledLast", .lastInstalled = 986, .changedOnly = false},
        ChangedUnpackCase{
            .name = "LastInstallFailed", .lastInstallWent = false, .changedOnly = false},
        ChangedUnpackCase{
            .name = "UnfinishedInstall", .unfinishedInstall = true, .changedOnly = false}),
    test_support::CaseName());

} // namespace
