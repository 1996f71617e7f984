// A package that is not what it should be, served or found in the cache: the run never installs
// it, tells the user what was wrong, and the next run installs the right package once the server
// has it, with nobody deleting a file by hand. Whole runs with the real unzip.exe and the
// compiled-in nightly server on the loopback.
#include "forms/window_front_end.h"
#include "lookup/network_error.h"
#include "lookup/unit_RevisionLookup.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/process.h"
#include "tests/support/stand_in_servers.h"
#include "tests/support/test_files.h"
#include "tests/support/window_script.h"
#include "tests/support/working_directory_test.h"
#include "tests/updater/game_fixture.h"
#include "ui/application.h"
#include "updater/unit_QuitException.h"
#include "updater/unit_Updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using game_fixture::kRevision;
using test_support::Reply;
using test_support::Window;
using test_support::WindowScript;

// Has to agree with kRevision and with the "988" that the server gives for /devs/rev: the tests
// compare this name with the file the updater stores in its cache.
const char* const kPackageName = "TRVK-win32-nightly-r988.zip";

using game_fixture::BrokenEntry;

// What lies in the cache before the first run.
enum class Cached { Nothing, Truncated, NotAZip, Damaged, TruncatedInOtherSource, UnsafeName };

// How the first run ends.
enum class FirstRun {
    RefusesTheDownload, // the download is not kept; the message names the address and the reason
    FailsToUnpack,      // the unzip tool finds the damage; the package leaves the cache
    Installs,           // the damaged package is discarded and the right one fetched at once
};

// One damaged package and the way the first run deals with it. The defaults describe an empty
// cache and a first run that installs, so a row names just what departs from that.
struct HealCase {
    const char* name;
    // The nightly server's whole answer to the first run's request for the package.
    std::function<std::string(const std::string& package)> firstAnswer;
    Cached cached = Cached::Nothing;
    FirstRun firstRun = FirstRun::Installs;
    // Compared word for word with the text after "Internal error message: ". Rows that do not end
    // in RefusesTheDownload leave it empty, as it is not read for them.
    const char* reason = ""; // the error's message in the download failure, when refused
    // The revision trolvik.exe gives after an unpacking that failed; -1 when it is unreadable.
    std::int32_t gameAfterFailedUnpacking = -1;
};

void PrintTo(const HealCase& row, std::ostream* out) {
    *out << row.name;
}

// Content-Length is counted from the body itself, so the HTTP answer is complete even when the
// package inside is not. An empty body gives "Content-Length: 0".
std::string Ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// For the rows in which the server is right from the start and the fault lies in the cache.
std::string ServeThePackage(const std::string& package) {
    return Ok(package);
}

// Holds a real r987 game, a loopback server that offers r988 and an updater pointed at both. A
// test fills the cache, sets answer_, calls Run and then looks at the cache, the log and the game
// directory.
class DamagedPackageTest : public WorkingDirectoryTest,
                           public testing::WithParamInterface<HealCase> {
protected:
    DamagedPackageTest() {
        test_support::MakeDirectory(Game());
        std::filesystem::copy_file(
            test_support::WindowsPathOfHostPath(TRVKAU_NIGHTLY_987_GAME_FILE),
            Game() + "\\trolvik.exe");
        // With these settings a run asks no question, shows no change log and does not start the
        // game, so the windows left to script are those of the download, the unpacking and the
        // errors.
        updater_.FTrolvikDir = Game();
        updater_.FAskBeforeUpdate = false;
        updater_.FSkipChangeLog = true;
        updater_.FShouldTrolvikBeStarted = false;
        server_.Serve("/devs/rev", Reply::Document("988\n"));
        // The handler reads answer_ at each request, not when it is registered. A test can
        // therefore assign a new answer between two runs and the same address serves it.
        server_.Serve(std::string("/win32/") + kPackageName,
                      [this](const std::string&) { return Reply::Raw(answer_); });
    }

    [[nodiscard]] std::string Game() const { return Directory() / "game"; }
    [[nodiscard]] std::string PackageUrl() const {
        return server_.Url(std::string("/win32/") + kPackageName);
    }

    // Puts the faulty package where the updater looks for one, under the name it expects. The
    // cache directories are prepared even for Cached::Nothing, as CachedFiles lists both of them
    // and directory_iterator throws on a missing directory.
    void FillCache(Cached cached) const {
        updater_.PrepareZipCache();
        const std::string good = game_fixture::NightlyPackage(game_fixture::kChangeLog);
        const std::string path = updater_.GetZipFilePath(kRevision);
        switch (cached) {
        case Cached::Nothing:
            break;
        case Cached::Truncated:
            // The end record of a zip without a comment is 22 bytes long, so taking 30 bytes off
            // the end removes it together with a piece of the central directory.
            test_support::WriteFileBytes(path, good.substr(0, good.size() - 30));
            break;
        case Cached::NotAZip:
            test_support::WriteFileBytes(path, "<html>Not found</html>");
            break;
        case Cached::Damaged:
            // The archive is whole but an entry in it is broken. The updater's own check lets it
            // through, and the unzip tool is the one to fail on it, so this cached case ends in
            // FailsToUnpack.
            test_support::WriteFileBytes(path, game_fixture::DamagedNightlyPackage());
            break;
        case Cached::UnsafeName:
            // CON is a reserved device name in Windows, in a subdirectory as well, so an entry of
            // that name cannot be unpacked as an ordinary file.
            test_support::WriteFileBytes(path, game_fixture::UnsafeNightlyPackage("data/CON"));
            break;
        case Cached::TruncatedInOtherSource:
            // Same file name, but in the directory of the source that this run does not use. The
            // first run still has to discard it and then fetch the package from the nightly
            // server.
            test_support::WriteFileBytes(updater_.GetZipCacheDir(rsCoopPublicServer) + "\\" +
                                             kPackageName,
                                         good.substr(0, good.size() / 2));
            break;
        }
    }

    // One run of the updater, its windows answered as listed: a message box is read, then
    // confirmed.
    void Run(const std::vector<std::string>& windows) {
        // Forgets the message of the run before, so that a value found afterwards belongs to this
        // run.
        message_.reset();
        WindowScript script;
        for (const std::string& caption : windows) {
            // One action serves all captions and looks at the window to decide. The windows with
            // an empty caption and "Unzip" match no branch and are left to finish by themselves.
            script.Expect(caption, [this](Window& window) {
                if (window.Caption() == "Error") {
                    window.Click("OK");
                } else if (window.Caption() == "Warning") {
                    window.Click("Ignore");
                } else if (window.Caption() == ui::Application::Title()) {
                    // The text is copied before Enter is pressed, as the key confirms the box and
                    // its controls go with it.
                    message_ = window.Control("Message").caption;
                    test_support::PressEnter(window);
                }
            });
        }
        try {
            // These two exception types are the expected ends of a failed run. Others are not
            // caught here, so they leave Run and fail the test.
            updater_.AutoUpdate(false);
        } catch (const EQuitException&) {
            // The unzip runner's own box has told the user.
        } catch (const EIdException&) {
            // The download's message has told the user.
        }
    }

    // The files of both source directories: a package is either sound and in place, or gone.
    [[nodiscard]] std::vector<std::string> CachedFiles() const {
        // Gathers names from both sources into one list. A package left in the wrong source's
        // directory therefore shows up in the checks for an empty cache or for exactly one file.
        std::vector<std::string> names;
        for (const TRevisionSource source : {rsLastNightly, rsCoopPublicServer}) {
            for (const auto& entry :
                 std::filesystem::directory_iterator(updater_.GetZipCacheDir(source))) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    WindowFrontEnd frontEnd_;
    // Declared before updater_, whose server addresses are built from this server's port.
    test_support::LoopbackHttpServer server_;
    TUpdater updater_{
        frontEnd_, {}, test_support::LoopbackServerAddresses({.nightly = server_.Port()})};
    // The raw HTTP answer for the package, status line and headers included.
    std::string answer_;
    std::optional<std::string> message_;
};

// Has two stages: the first run meets the fault and ends as the row says, then the server's answer
// is put right and a second run follows where the first did not install. Both ways must lead to
// the same end state, checked once at the bottom.
TEST_P(DamagedPackageTest, TheNextRunInstallsOnceTheServerHasTheRightPackage) {
    const HealCase& row = GetParam();
    const std::string good = game_fixture::NightlyPackage(game_fixture::kChangeLog);
    const std::string title = ui::Application::Title();
    FillCache(row.cached);
    answer_ = row.firstAnswer(good);

    switch (row.firstRun) {
    case FirstRun::RefusesTheDownload:
        // A download window, then the message box under the application's title. No "Unzip" is
        // listed, as a refused package must not reach the tool.
        Run({"", title});
        // Stops the test here if no message came, as the next check dereferences the optional.
        ASSERT_TRUE(message_.has_value());
        EXPECT_EQ(*message_, "ERROR: Failed to download file: " + PackageUrl() +
                                 ". \n\r\r\nInternal error message: " + row.reason);
        EXPECT_THAT(CachedFiles(), testing::IsEmpty());
        break;
    case FirstRun::FailsToUnpack:
        // A damaged package that is already cached is unpacked without a download, so the window
        // with the empty caption is missing. When the server sent it, the download window comes
        // first.
        Run(row.cached == Cached::Damaged ? std::vector<std::string>{"Unzip", "Error"}
                                          : std::vector<std::string>{"", "Unzip", "Error"});
        // The broken package must leave the cache after the failure; otherwise the next run would
        // find it again instead of asking the server.
        EXPECT_THAT(CachedFiles(), testing::IsEmpty());
        break;
    case FirstRun::Installs:
        // One download and one unpacking, also for the rows with a bad cached file: it is thrown
        // away before the tool sees it, so there is no failed "Unzip" in between.
        Run({"", "Unzip"});
        break;
    }
    // A cached fault or a failed unpacking means that a file was deleted. EmptyBody has an empty
    // cache and a refused download, which gives false: that package never got into the cache.
    // TruncatedInTheCache gives true.
    const bool discards = row.cached != Cached::Nothing || row.firstRun == FirstRun::FailsToUnpack;
    // Checks the line's absence as well as its presence. It is read before the second run, so it
    // speaks of the first one alone.
    EXPECT_EQ(test_support::ReadFileBytes(Game() + "\\TrolvikAutoUpdate.log")
                      .find("Damaged zip file deleted from the cache: ") != std::string::npos,
              discards);

    switch (row.firstRun) {
    case FirstRun::RefusesTheDownload:
        // A refused download must leave the installed game as it was, at r987.
        EXPECT_EQ(GetLocalRevision(Game()), 987);
        answer_ = Ok(good);
        Run({"", "Unzip"});
        break;
    case FirstRun::FailsToUnpack:
        // The tool has written what it could, whatever trolvik.exe now says: the next run knows
        // the game is still the revision from before and updates it.
        EXPECT_EQ(GetLocalRevision(Game()), row.gameAfterFailedUnpacking);
        // The second run downloads again, which it has to do because the broken package was
        // removed. It updates even in the row where trolvik.exe already reports r988.
        answer_ = Ok(good);
        Run({"", "Unzip"});
        EXPECT_THAT(test_support::ReadFileBytes(Game() + "\\TrolvikAutoUpdate.log"),
                    testing::HasSubstr("The last unpacking into the Trolvik directory did not "
                                       "finish, so r987 counts as installed"));
        break;
    case FirstRun::Installs:
        break;
    }
    // From here on the checks hold for all rows, whichever run did the installing.
    EXPECT_EQ(GetLocalRevision(Game()), kRevision);
    EXPECT_EQ(test_support::ReadFileBytes(Game() + "\\changes.log"), game_fixture::kChangeLog);
    // The file marks an unpacking that was begun and not finished. Were it left behind after a
    // success, later runs would go on treating the game as incomplete.
    EXPECT_FALSE(test_support::PathExists(Game() + "\\AutoUpdateCache\\unfinished_install.txt"));
    EXPECT_THAT(CachedFiles(), testing::ElementsAre(kPackageName));
    // Byte for byte the served package, so neither a leftover of the damaged file nor a mix of the
    // two can pass.
    EXPECT_EQ(test_support::ReadFileBytes(updater_.GetZipFilePath(kRevision)), good);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, DamagedPackageTest,
    testing::Values(
        HealCase{.name = "ErrorPageServedWithStatus200",
                 .firstAnswer =
                     [](const std::string&) {
                         // A well-formed HTTP answer with status 200, so the status gives no hint
                         // of the fault and the content has to be looked at.
                         return Ok("<html><body>Sign in to the hotel network</body></html>");
                     },
                 .firstRun = FirstRun::RefusesTheDownload,
                 .reason = "The answer is not a whole zip archive: it has no end record of a "
                           "central directory (it is not a zip archive, or its end is missing)"},
        HealCase{.name = "EmptyBody",
                 .firstAnswer = [](const std::string&) { return Ok(""); },
                 .firstRun = FirstRun::RefusesTheDownload,
                 .reason = "The answer is not a whole zip archive: it is empty"},
        HealCase{.name = "BodyWithoutLengthCutShortByTheServer",
                 .firstAnswer =
                     [](const std::string& package) {
                         // Without Content-Length the body ends where the connection closes, so
                         // HTTP itself cannot show that 100 bytes are missing. The missing end
                         // record of the archive gives it away.
                         return "HTTP/1.1 200 OK\r\n\r\n" + package.substr(0, package.size() - 100);
                     },
                 .firstRun = FirstRun::RefusesTheDownload,
                 .reason = "The answer is not a whole zip archive: it has no end record of a "
                           "central directory (it is not a zip archive, or its end is missing)"},
        HealCase{.name = "PartialContent",
                 .firstAnswer =
                     [](const std::string& package) {
                         // The numbers agree with each other: bytes 0 to 499 are 500 bytes, as
                         // Content-Length says. The answer is refused for its status, and the
                         // expected reason is the status line, not a complaint about the archive.
                         return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-499/" +
                                std::to_string(package.size()) + "\r\nContent-Length: 500\r\n\r\n" +
                                package.substr(0, 500);
                     },
                 .firstRun = FirstRun::RefusesTheDownload,
                 .reason = "HTTP/1.1 206 Partial Content"},
        HealCase{.name = "UnsafeNameServed",
                 .firstAnswer =
                     [](const std::string&) {
                         // Refused at download time, while the same package found in the cache is
                         // discarded and replaced within the first run.
                         return Ok(game_fixture::UnsafeNightlyPackage("data/CON"));
                     },
                 .firstRun = FirstRun::RefusesTheDownload,
                 .reason = "The package holds an entry that cannot be unpacked safely: "
                           "\"data/CON\" (a device name)"},
        HealCase{.name = "UnsafeNameInTheCache",
                 .firstAnswer = ServeThePackage,
                 .cached = Cached::UnsafeName},
        HealCase{.name = "DamagedInsideServed",
                 .firstAnswer =
                     [](const std::string&) { return Ok(game_fixture::DamagedNightlyPackage()); },
                 .firstRun = FirstRun::FailsToUnpack},
        HealCase{.name = "DamagedAfterTheGameServed",
                 .firstAnswer =
                     [](const std::string&) {
                         // Here the broken entry is the change log and trolvik.exe is written in
                         // full, so after the failure the game reads as r988. In the row before,
                         // it is left unreadable and reads as -1.
                         return Ok(game_fixture::DamagedNightlyPackage(BrokenEntry::ChangeLog));
                     },
                 .firstRun = FirstRun::FailsToUnpack,
                 .gameAfterFailedUnpacking = kRevision},
        HealCase{.name = "TruncatedInTheCache",
                 .firstAnswer = ServeThePackage,
                 .cached = Cached::Truncated},
        HealCase{
            .name = "NotAZipInTheCache", .firstAnswer = ServeThePackage, .cached = Cached::NotAZip},
        HealCase{.name = "DamagedInsideInTheCache",
                 .firstAnswer = ServeThePackage,
                 .cached = Cached::Damaged,
                 .firstRun = FirstRun::FailsToUnpack},
        HealCase{.name = "TruncatedInTheOtherSourcesCache",
                 .firstAnswer = ServeThePackage,
                 .cached = Cached::TruncatedInOtherSource}),
    test_support::CaseName());

} // namespace
