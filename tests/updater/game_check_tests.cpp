// The check of the game files with a scripted front end: what it compares, says and asks, and
// what each answer does. The game is r987, its package in the cache.
#include "tests/support/case_name.h"
#include "tests/support/process.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/test_files.h"
#include "tests/support/working_directory_test.h"
#include "tests/support/zip_writer.h"
#include "updater/unit_Updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using test_support::FrontEndCall;
using Kind = FrontEndCall::Kind;

// Compared whole in the test body, so a change of a single character in the updater's notice fails
// every row.
constexpr const char* kNotice = "Please wait while checking the game files...";
// The package has four entries but only three files: "data/" is a directory and is not counted.
// Wrong files come in package order, and "data/a.bin" is told with a backslash.
constexpr const char* kTwoWrong =
    "2 of 3 files of r987 are missing or differ from its package: changes.log, data\\a.bin.";

struct CheckCase {
    const char* name;
    // True leaves changes.log out and changes one byte of data\a.bin, so one file is missing and
    // one differs.
    bool damaged;
    bool cancel = false;
    bool answerYes = false;
    // The kinds of all front end calls in their order; one call too many fails the row as much as
    // one missing.
    std::vector<Kind> calls{};
    // Only the last lines of the log; what comes before them is not compared.
    std::vector<std::string> logEnd{};
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// bytes of the struct.
void PrintTo(const CheckCase& row, std::ostream* out) {
    *out << row.name;
}

class GameCheckTest : public WorkingDirectoryTest, public testing::WithParamInterface<CheckCase> {
protected:
    // The game directory is set before the cache is prepared and the package's path is asked for.
    // The same bytes of trolvik.exe go into the package and the directory, so that file is whole
    // in every row.
    GameCheckTest() {
        updater_.FTrolvikDir = Directory().Path();
        game_ = test_support::ReadFileBytes(
            test_support::WindowsPathOfHostPath(TRVKAU_NIGHTLY_987_GAME_FILE));
        updater_.PrepareZipCache();
        test_support::WriteFileBytes(updater_.GetZipFilePath(987),
                                     test_support::MakeZip({{"trolvik.exe", game_},
                                                            {"changes.log", "r987"},
                                                            {"data/", ""},
                                                            {"data/a.bin", "aaaa"}}));
        test_support::WriteFileBytes(updater_.FTrolvikDir + "\\trolvik.exe", game_);
        // Made here because each row writes a.bin into it.
        test_support::MakeDirectory(updater_.FTrolvikDir + "\\data");
    }

    // Declared before updater_, which is constructed with it: members are initialised in the order
    // of their declaration.
    test_support::ScriptedFrontEnd frontEnd_;
    TUpdater updater_{frontEnd_};
    std::string game_;
};

TEST_P(GameCheckTest, ComparesSaysAndMendsOnlyOnYes) {
    const CheckCase& row = GetParam();
    if (!row.damaged) {
        test_support::WriteFileBytes(updater_.FTrolvikDir + "\\changes.log", "r987");
    }
    // "aaab" is as long as "aaaa", so a comparison of sizes alone would miss the damage.
    test_support::WriteFileBytes(updater_.FTrolvikDir + "\\data\\a.bin",
                                 row.damaged ? "aaab" : "aaaa");
    frontEnd_.cancelNotice = row.cancel;
    frontEnd_.answerRepair = row.answerYes;
    // The unzip tool's part: the files of the package back in place.
    frontEnd_.unzip = [](const std::string&, const std::string& targetDir, bool, TRunLog&) {
        // Only the two files a damaged row gets wrong are written; trolvik.exe was whole all
        // along.
        test_support::WriteFileBytes(targetDir + "\\changes.log", "r987");
        test_support::WriteFileBytes(targetDir + "\\data\\a.bin", "aaaa");
    };
    TRunLog log;

    updater_.CheckGameFiles(log);

    std::vector<Kind> calls;
    for (const FrontEndCall& call : frontEnd_.Calls()) {
        calls.push_back(call.kind);
    }
    EXPECT_EQ(calls, row.calls);
    // Without this stop a log shorter than logEnd would put the start of the range below before
    // log.begin().
    ASSERT_GE(log.size(), row.logEnd.size());
    EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<std::ptrdiff_t>(row.logEnd.size()),
                                       log.end()),
              row.logEnd);
    EXPECT_EQ(frontEnd_.Calls().front(), (FrontEndCall{Kind::Notice, "", kNotice}));
}

// A row names only what departs from the defaults: the one for No sets neither cancel nor
// answerYes. Cancel on a damaged game brings no question, and Unzip is expected after Yes alone.
INSTANTIATE_TEST_SUITE_P(
    Rows, GameCheckTest,
    testing::Values(
        CheckCase{
            .name = "AWholeGameIsSaidToBeWhole",
            .damaged = false,
            .calls = {Kind::Notice, Kind::Message},
            .logEnd = {"Zip file found localy", "All 3 files of r987 are as in its package."}},
        CheckCase{.name = "CancelEndsTheCheckWithoutAWord",
                  .damaged = true,
                  .cancel = true,
                  .calls = {Kind::Notice},
                  .logEnd = {"User cancelled the check of the game files"}},
        CheckCase{.name = "NoLeavesTheGameAsItIs",
                  .damaged = true,
                  .calls = {Kind::Notice, Kind::RepairQuestion},
                  .logEnd = {kTwoWrong, "User don't want the game files reinstalled"}},
        CheckCase{.name = "YesUnpacksThePackageAgain",
                  .damaged = true,
                  .answerYes = true,
                  .calls = {Kind::Notice, Kind::RepairQuestion, Kind::Unzip, Kind::Message},
                  .logEnd = {kTwoWrong,
                             "User wants the game files reinstalled, so unpack the package again",
                             "InstallZip procedure"}}),
    test_support::CaseName());

using GameWithoutRevisionTest = WorkingDirectoryTest;

// The test puts no trolvik.exe into the directory, so the revision comes out as -1 and the run
// ends with one message, before any notice or question.
TEST_F(GameWithoutRevisionTest, IsNotCompared) {
    test_support::ScriptedFrontEnd frontEnd;
    TUpdater updater(frontEnd);
    updater.FTrolvikDir = Directory().Path();
    TRunLog log;

    updater.CheckGameFiles(log);

    EXPECT_THAT(log, testing::ElementsAre("procedure CheckGameFiles", "Installed revision: -1",
                                          testing::StartsWith("ERROR: The revision of trolvik.exe "
                                                              "cannot be read")));
    ASSERT_EQ(frontEnd.Calls().size(), 1U);
    EXPECT_EQ(frontEnd.Calls().front().kind, Kind::Message);
}

} // namespace
