/*
 * Compares what an update run leaves in its log, as items in memory and as the bytes of the saved
 * file. LogSettings is called directly for the settings block. AutoUpdate goes through whole runs
 * against a server on this machine that offers the revision already installed, or against a folder
 * that does not exist. RunLogged, which saves the log and passes errors on, is given small
 * functions that throw.
 */
#include "platform/exception.h"
#include "platform/system_error.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/process.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/stand_in_servers.h"
#include "tests/support/test_files.h"
#include "tests/support/working_directory_test.h"
#include "updater/logged_run.h"
#include "updater/unit_QuitException.h"
#include "updater/unit_Updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using test_support::CrLfLines;
using test_support::ReadFileBytes;
using test_support::WriteFileBytes;
using testing::StartsWith;

struct LogSettingsCase {
    const char* name;
    bool flags;
    TRevisionSource source;
    // Eight values in the order of the block's lines, from CheckForUpdaterUpdates to
    // RevisionLookupSource. The test reads indexes 0 to 7 unchecked, so a shorter row would read
    // past the end.
    std::vector<std::string> expectedValues;
};

// GoogleTest finds this through the type's namespace and shows the row by its name in a failure.
void PrintTo(const LogSettingsCase& logCase, std::ostream* out) {
    *out << logCase.name;
}

// The updater of these tests shows nothing, or only what its front end records.
class UpdaterTest : public WorkingDirectoryTest {
protected:
    test_support::ScriptedFrontEnd frontEnd_;
};

class LogSettingsTest : public UpdaterTest, public testing::WithParamInterface<LogSettingsCase> {};

TEST_P(LogSettingsTest, AppendsTheTwelveItemsOfTheSettingsBlock) {
    const LogSettingsCase& logCase = GetParam();
    TUpdater updater(frontEnd_);
    updater.FTrolvikDir = "D:\\Games\\Trolvik";
    updater.FCheckForSelfUpdates = logCase.flags;
    updater.FAskBeforeOverwrite = logCase.flags;
    updater.FAutoClearZipCache = logCase.flags;
    updater.FSkipGUI = logCase.flags;
    updater.FSkipChangeLog = logCase.flags;
    updater.FAskBeforeUpdate = logCase.flags;
    updater.FShouldTrolvikBeStarted = logCase.flags;
    updater.FRevisionLookupSource = logCase.source;
    // The item already there must still come first afterwards: the block is appended and replaces
    // nothing.
    TRunLog log{"earlier item"};

    updater.LogSettings(log);

    const std::vector<std::string>& v = logCase.expectedValues;
    // Twelve items follow the earlier one: the two markers, the two paths and the eight values.
    // The closing marker carries a line break of its own, which becomes an empty line in the saved
    // file.
    EXPECT_THAT(log, testing::ElementsAre(
                         "earlier item", "** Logging Settings BEGIN **", "ConfPath = " + IniPath(),
                         "TrolvikDir = D:\\Games\\Trolvik", "CheckForUpdaterUpdates = " + v[0],
                         "AskBeforeOverwrite = " + v[1], "AutoClearZipCache = " + v[2],
                         "SkipConfigurationWindow = " + v[3], "SkipChangeLog = " + v[4],
                         "AskBeforeUpdateNightly = " + v[5], "ShouldTrolvikBeStarted = " + v[6],
                         "RevisionLookupSource = " + v[7], "** Logging Settings END **\r\n"));
}

// AutoClearZipCache is written as 1 or 0 where the other flags are True or False, so the third
// value of each row looks different.
INSTANTIATE_TEST_SUITE_P(Cases, LogSettingsTest,
                         testing::Values(LogSettingsCase{"AllSet",
                                                         true,
                                                         rsCoopPublicServer,
                                                         {"True", "True", "1", "True", "True",
                                                          "True", "True", "1"}},
                                         LogSettingsCase{"NoneSet",
                                                         false,
                                                         rsLastNightly,
                                                         {"False", "False", "0", "False", "False",
                                                          "False", "False", "0"}}),
                         test_support::CaseName());

// A run without a pin logs the block of the runs before; a pin comes last in it.
TEST_F(UpdaterTest, LogsAPinnedRevisionAtTheEndOfTheSettingsBlock) {
    TUpdater updater(frontEnd_);
    updater.FPinnedRevision = 119;
    TRunLog log;

    updater.LogSettings(log);

    // The twelve items of the block and the pin. The test stops here on another size, because the
    // lines below index into the log.
    ASSERT_EQ(log.size(), 13U);
    EXPECT_EQ(log[10], "RevisionLookupSource = 0");
    EXPECT_EQ(log[11], "PinnedRevision = 119");
    EXPECT_EQ(log[12], "** Logging Settings END **\r\n");
}

// What lies under the name trolvik.exe when the updater looks for it.
enum class GameFile { File, Directory, Missing };

struct InstalledCase {
    const char* name;
    GameFile game;
    bool installed;
};

void PrintTo(const InstalledCase& installedCase, std::ostream* out) {
    *out << installedCase.name;
}

class IsTrolvikInstalledTest : public UpdaterTest,
                               public testing::WithParamInterface<InstalledCase> {};

TEST_P(IsTrolvikInstalledTest, CountsOnlyAFileNamedTrolvikExe) {
    const std::string gameFile = Directory() / "trolvik.exe";
    if (GetParam().game == GameFile::File) {
        WriteFileBytes(gameFile, "MZ");
    } else if (GetParam().game == GameFile::Directory) {
        test_support::MakeDirectory(gameFile);
    }

    // The updater is given no game folder here, and it still finds the file in the test's working
    // directory.
    EXPECT_EQ(TUpdater(frontEnd_).IsTrolvikInstalled(), GetParam().installed);
}

INSTANTIATE_TEST_SUITE_P(Cases, IsTrolvikInstalledTest,
                         testing::Values(InstalledCase{"File", GameFile::File, true},
                                         InstalledCase{"Directory", GameFile::Directory, false},
                                         InstalledCase{"Missing", GameFile::Missing, false}),
                         test_support::CaseName());

// An updater whose game directory is a directory of its own, and the run log it writes there. The
// installed game is r987 and the nightly server offers r987, so the run has nothing to install.
class AutoUpdateTest : public UpdaterTest {
protected:
    // The folder has to be made first, as copy_file creates no directories. The copied file is the
    // source of the installed revision, 987, and the served document that of the offered one; the
    // line break after its number does not show up in the log.
    AutoUpdateTest() {
        test_support::MakeDirectory(GameDirectory());
        std::filesystem::copy_file(
            test_support::WindowsPathOfHostPath(TRVKAU_NIGHTLY_987_GAME_FILE),
            GameDirectory() + "\\trolvik.exe");
        nightlyServer_.Serve("/devs/rev", test_support::Reply::Document("987\n"));
    }

    // The items of a run that found the offered revision installed.
    static std::vector<std::string> NothingToDo() {
        // The list ends with the check itself: offered and installed revision are both 987, so no
        // item about a difference follows.
        return {"procedure CheckForUpdates",
                "ForceUpdate = False",
                "Target Revision: 987",
                "Checking which revsion is installed localy at the moment ...",
                "Installed revision: 987",
                "Pre checking if reported revision for current revision source is diferent than "
                "installed"};
    }

    [[nodiscard]] std::string GameDirectory() const { return Directory() / "game"; }
    [[nodiscard]] std::string LogPath() const {
        return GameDirectory() + "\\TrolvikAutoUpdate.log";
    }
    // The block as lines of the file. The line break inside the closing item and the one after it
    // together give the empty line at the end. Apart from the folder and the start flag, the
    // values are those of an updater whose settings nobody touched.
    [[nodiscard]] std::vector<std::string> SettingsBlock(bool startTrolvik) const {
        const std::string start = startTrolvik ? "True" : "False";
        return {"** Logging Settings BEGIN **",
                "ConfPath = " + IniPath(),
                "TrolvikDir = " + GameDirectory(),
                "CheckForUpdaterUpdates = True",
                "AskBeforeOverwrite = False",
                "AutoClearZipCache = 1",
                "SkipConfigurationWindow = False",
                "SkipChangeLog = False",
                "AskBeforeUpdateNightly = True",
                "ShouldTrolvikBeStarted = " + start,
                "RevisionLookupSource = 0",
                "** Logging Settings END **",
                ""};
    }

    // The whole run log of a run that finds nothing to do and must not start the game.
    [[nodiscard]] std::string RefusedStartLog() const {
        // The order is that of the run: the settings, then the decision, then the refused start.
        std::vector<std::string> expected = SettingsBlock(false);
        const std::vector<std::string> decision = NothingToDo();
        expected.insert(expected.end(), decision.begin(), decision.end());
        expected.emplace_back("User don't want Trolvik to be started");
        return CrLfLines(expected);
    }

    // Must come before updater_, which is given its port.
    test_support::LoopbackHttpServer nightlyServer_;
    TUpdater updater_{
        frontEnd_, {}, test_support::LoopbackServerAddresses({.nightly = nightlyServer_.Port()})};
};

// The whole file is compared, so any further line, such as one from a download, would fail the
// test.
TEST_F(AutoUpdateTest, WritesTheSettingsBlockAndTheRefusedStartToTheRunLog) {
    updater_.FTrolvikDir = GameDirectory();
    updater_.FShouldTrolvikBeStarted = false;

    updater_.AutoUpdate(false);

    EXPECT_EQ(ReadFileBytes(LogPath()), RefusedStartLog());
}

TEST_F(AutoUpdateTest, ReplacesTheRunLogOfTheRunBefore) {
    // Far longer than the new log, so a save that wrote over the old file without cutting it would
    // leave a tail of x.
    WriteFileBytes(LogPath(), std::string(10000, 'x'));
    updater_.FTrolvikDir = GameDirectory();
    updater_.FShouldTrolvikBeStarted = false;

    updater_.AutoUpdate(false);

    EXPECT_EQ(ReadFileBytes(LogPath()), RefusedStartLog());
}

TEST_F(AutoUpdateTest, FailsWithTheFileErrorWhenTheRunLogCannotBeSaved) {
    // The missing folder fails the run twice: there is no game to read a revision from, and later
    // no place for the log. The answer Abort ends the run first; then the save fails, and its
    // error is the one that comes out.
    updater_.FTrolvikDir = Directory() / "missing";
    // No game there: the run asks whether to go on, and the answer ends it.
    frontEnd_.chooseAbort = true;
    bool busyWhileAsking = false;
    frontEnd_.onCall = [&](const test_support::FrontEndCall&) {
        // Read during the call, since the flag is expected to be down again by the time AutoUpdate
        // has thrown.
        busyWhileAsking = frontEnd_.busy;
    };

    try {
        updater_.AutoUpdate(false);
        FAIL() << "the run log was saved";
    } catch (const SystemError& error) {
        EXPECT_THAT(error.Message(), StartsWith("Cannot create file \"" + updater_.FTrolvikDir +
                                                "\\TrolvikAutoUpdate.log\": "));
        // The 3 is the length of the quote, colon and space that end the fixed part, so at least
        // one character of a reason must follow.
        EXPECT_GT(error.Message().size(), error.Message().find("\": ") + 3) << "no reason given";
    }
    EXPECT_TRUE(busyWhileAsking);
    EXPECT_FALSE(frontEnd_.busy) << "the busy cursor outlived the run";
    // The size must be checked first, as the next line reads the first call.
    ASSERT_EQ(frontEnd_.Calls().size(), 1U);
    EXPECT_EQ(frontEnd_.Calls()[0].kind,
              test_support::FrontEndCall::Kind::UnreadableRevisionWarning);
}

// The frame of the run: error items, the save on every path, the file error taking over.
class LoggedRunTest : public WorkingDirectoryTest {
protected:
    [[nodiscard]] std::string LogPath() const { return Directory() / "run.log"; }
};

// The quit becomes a log item with its own wording and still reaches the caller with its message
// unchanged.
TEST_F(LoggedRunTest, LogsAQuitAsTheLastItemAndPassesItOn) {
    try {
        RunLogged(LogPath(), [](TRunLog& log) {
            log.emplace_back("procedure Update");
            throw EQuitException("Unzip failed");
        });
        // Reached only if RunLogged returned normally. FAIL leaves the test without throwing, so
        // the catch below does not see it.
        FAIL() << "the quit did not leave the run";
    } catch (const EQuitException& quit) {
        EXPECT_EQ(quit.Message(), "Unzip failed");
    }
    // The file is there although the function threw, so the log was saved before the error went
    // on.
    EXPECT_EQ(ReadFileBytes(LogPath()),
              CrLfLines({"procedure Update", "QuitException detected with message: Unzip failed"}));
}

TEST_F(LoggedRunTest, LogsAnyOtherErrorAsTheLastItemAndPassesItOnUnchanged) {
    try {
        RunLogged(LogPath(), [](TRunLog& log) {
            log.emplace_back("ForceUpdate = False");
            // The code given here is looked for again in the catch: a new error made from the
            // message alone would have lost it.
            throw SystemError("Socket Error # 10061", 10061);
        });
        FAIL() << "the error did not leave the run";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.Code(), 10061u);
    }
    EXPECT_EQ(ReadFileBytes(LogPath()),
              CrLfLines({"ForceUpdate = False",
                         "Exception detected with message: Socket Error # 10061"}));
}

TEST_F(LoggedRunTest, AFailedSaveTurnsAQuitIntoAnOrdinaryError) {
    // The folder does not exist, and saving the log does not create it.
    const std::string unreachable = Directory() / "missing\\run.log";
    try {
        RunLogged(unreachable, [](TRunLog&) { throw EQuitException("Upgrade aborted"); });
        // Both ways of going wrong have a message of their own: nothing thrown, or the quit thrown
        // in place of the file error.
        FAIL() << "nothing left the run";
    } catch (const EQuitException&) {
        FAIL() << "the quit left the run instead of the file error";
    } catch (const SystemError& error) {
        // Naming the path shows that this is the error of the save and not one from the run.
        EXPECT_THAT(error.Message(), testing::HasSubstr(unreachable));
    }
}

} // namespace
