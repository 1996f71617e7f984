// What becomes of a package whose unpacking cannot go well: a game drive without the room for it,
// an unzip tool that stops as if the disk were full, and a package that does not unpack whole in
// run after run. A package at fault leaves the cache, so that the next run fetches a corrected
// one; a package that is not at fault stays.
#include "lookup/drive_room.h"
#include "platform/system_error.h"
#include "tests/support/case_name.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/test_files.h"
#include "tests/support/working_directory_test.h"
#include "tests/support/zip_writer.h"
#include "updater/unfinished_install.h"
#include "updater/unit_QuitException.h"
#include "updater/unit_Updater.h"
#include "updater/unzip_failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using test_support::FrontEndCall;
using test_support::PathExists;
using test_support::WriteFileBytes;
using testing::Contains;
using testing::Not;

// 1000 bytes of game and 3000 of data when unpacked.
const std::string kPackage = test_support::MakeZip({{"trolvik.exe", std::string(1000, 'g')},
                                                    {"data/", ""},
                                                    {"data/big.bin", std::string(3000, 'd')}});

class UnpackOutcomeTest : public WorkingDirectoryTest {
protected:
    UnpackOutcomeTest() {
        updater_.FTrolvikDir = Directory().Path();
        updater_.FInstalledRevision = 987;
        updater_.PrepareZipCache();
        WriteFileBytes(Package(), kPackage);
        updater_.ReadFreeSpaceWith([this](const std::string& folder) {
            EXPECT_EQ(folder, Directory().Path());
            if (!freeBytes_) {
                throw SystemError("Cannot read the free space", 5);
            }
            return platform::DriveSpace{.drive = "G:", .freeBytes = *freeBytes_};
        });
    }

    [[nodiscard]] std::string Package() const { return updater_.GetZipFilePath(988); }

    // Runs InstallZip; the message of the error that left it, empty when none did.
    std::string Install() {
        try {
            updater_.InstallZip(log_, Package());
        } catch (const Exception& error) {
            return error.Message();
        }
        return {};
    }

    // The tool writes the package's files as it should.
    void UnpackWhole() {
        frontEnd_.unzip = [](const std::string&, const std::string& targetDir, bool, TRunLog&) {
            if (!PathExists(targetDir + "\\data")) {
                test_support::MakeDirectory(targetDir + "\\data");
            }
            WriteFileBytes(targetDir + "\\trolvik.exe", std::string(1000, 'g'));
            WriteFileBytes(targetDir + "\\data\\big.bin", std::string(3000, 'd'));
        };
    }

    [[nodiscard]] bool UnzipRan() const {
        for (const FrontEndCall& call : frontEnd_.Calls()) {
            if (call.kind == FrontEndCall::Kind::Unzip) {
                return true;
            }
        }
        return false;
    }

    std::optional<std::uint64_t> freeBytes_ = std::uint64_t{1} << 40U;
    test_support::ScriptedFrontEnd frontEnd_;
    TUpdater updater_{frontEnd_};
    TRunLog log_;
};

TEST_F(UnpackOutcomeTest, ADriveWithoutRoomForWhatThePackageAddsStopsBeforeAnythingIsWritten) {
    // The old data file is replaced: only what the new one adds counts.
    test_support::MakeDirectory(Directory() / "data");
    WriteFileBytes(Directory() / "data\\big.bin", std::string(1000, 'o'));
    freeBytes_ = 2999;

    EXPECT_EQ(Install(), "Not enough free space on drive G: to unpack "
                         "TRVK-win32-nightly-r988.zip: 3000 bytes needed, 2999 bytes free");
    EXPECT_FALSE(UnzipRan());
    EXPECT_FALSE(RevisionBeforeUnfinishedInstall(updater_.FTrolvikDir).has_value());
    EXPECT_TRUE(PathExists(Package()));

    freeBytes_ = 3000;
    UnpackWhole();
    EXPECT_EQ(Install(), "");
}

TEST_F(UnpackOutcomeTest, ADriveWhoseRoomCannotBeReadIsNotInTheWay) {
    freeBytes_.reset();
    UnpackWhole();
    EXPECT_EQ(Install(), "");
}

// The unzip tool ends with a status; the drive has so much room after it.
struct ToolStopCase {
    const char* name;
    std::uint32_t status;
    std::optional<std::uint64_t> freeAfter; // nothing: the system cannot tell
    bool dropped;
};

void PrintTo(const ToolStopCase& row, std::ostream* out) {
    *out << row.name;
}

class ToolStopTest : public UnpackOutcomeTest, public testing::WithParamInterface<ToolStopCase> {};

TEST_P(ToolStopTest, DropsThePackageOnlyWhenItIsAtFault) {
    const ToolStopCase& row = GetParam();
    frontEnd_.unzip = [this, &row](const std::string&, const std::string&, bool, TRunLog&) {
        freeBytes_ = row.freeAfter;
        throw EUnzipFailed("Unzip process failed", row.status);
    };

    EXPECT_EQ(Install(), "Unzip failed");
    EXPECT_EQ(PathExists(Package()), !row.dropped);
    const std::string dropLine = "Damaged zip file deleted from the cache: \"" + Package() +
                                 "\" Reason: unzip.exe could not unpack it (exit status " +
                                 std::to_string(row.status) + ")";
    if (row.dropped) {
        EXPECT_THAT(log_, Contains(dropLine));
    } else {
        EXPECT_THAT(log_, Not(Contains(dropLine)));
    }
    EXPECT_TRUE(RevisionBeforeUnfinishedInstall(updater_.FTrolvikDir).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ToolStopTest,
    testing::Values(ToolStopCase{"DiskFullWithRoomForTheWholePackage", 50, 4001, true},
                    ToolStopCase{"DiskFullWithRoomForLess", 50, 4000, false},
                    ToolStopCase{"DiskFullOnADriveThatDoesNotTell", 50, std::nullopt, false},
                    ToolStopCase{"UnsupportedMethod", 81, 0, true},
                    ToolStopCase{"OutOfMemory", 5, std::uint64_t{1} << 40U, false}),
    test_support::CaseName());

// The tool reports success, but a file of the package is not there: a file that another program
// held, say. Once is the folder's fault; the same package twice is its own.
TEST_F(UnpackOutcomeTest, APackageThatFailsTheCheckInTwoRunsIsDropped) {
    const auto dropped =
        testing::StartsWith("Damaged zip file deleted from the cache: \"" + Package() +
                            "\" Reason: it did not unpack whole in two runs: ");

    EXPECT_EQ(Install(), "Unzip failed");
    EXPECT_TRUE(PathExists(Package()));
    EXPECT_THAT(log_, Not(Contains(dropped)));

    EXPECT_EQ(Install(), "Unzip failed");
    EXPECT_FALSE(PathExists(Package()));
    EXPECT_THAT(log_, Contains(dropped));
    EXPECT_FALSE(PathExists(Package() + ".failed-check.txt"));
}

TEST_F(UnpackOutcomeTest, AWholeUnpackingInBetweenForgetsTheEarlierFailure) {
    EXPECT_EQ(Install(), "Unzip failed");
    UnpackWhole();
    EXPECT_EQ(Install(), "");
    std::filesystem::remove(Directory() / "data\\big.bin");
    frontEnd_.unzip = nullptr;
    EXPECT_EQ(Install(), "Unzip failed");
    EXPECT_TRUE(PathExists(Package()));
}

// An unpacking that fails for a reason of its own, not the tool's status, says why in the run log;
// the package is not at fault and stays.
TEST_F(UnpackOutcomeTest, AnUnpackingThatCannotRunSaysWhy) {
    frontEnd_.unzip = [](const std::string&, const std::string&, bool, TRunLog&) {
        throw Exception("Failed to execute unzip.exe");
    };

    EXPECT_EQ(Install(), "Unzip failed");
    EXPECT_THAT(log_, Contains("ERROR: Failed to unpack: \"" + Package() +
                               "\" Internal error message: Failed to execute unzip.exe"));
    EXPECT_TRUE(PathExists(Package()));
    EXPECT_TRUE(RevisionBeforeUnfinishedInstall(updater_.FTrolvikDir).has_value());
}

// A package put in the cache by hand in the place of the one that failed is not judged by it.
TEST_F(UnpackOutcomeTest, AnotherPackageUnderTheSameNameStartsAfresh) {
    EXPECT_EQ(Install(), "Unzip failed");
    WriteFileBytes(Package(), test_support::MakeZip({{"trolvik.exe", std::string(1000, 'g')},
                                                     {"readme.txt", "new"}}));
    EXPECT_EQ(Install(), "Unzip failed");
    EXPECT_TRUE(PathExists(Package()));
}

} // namespace
