/*
 * Drives the updater's package cache against real files in the test's working directory, with a
 * loopback server standing in for the nightly server. The fixtures build on one another: the first
 * gives an updater and path helpers, the next has that updater make the cache directories and
 * turns clearing on, and two more add either the server or a second updater that holds a signing
 * key. Tests lay out files, call the updater, then compare what is left in the directories, the
 * run log and the calls the front end recorded. The updater picks the current source from its own
 * field, so a test that wants the other one sets that field first.
 */
#include "lookup/network_error.h"
#include "platform/exception.h"
#include "platform/system_error.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/package_signing.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/stand_in_servers.h"
#include "tests/support/test_files.h"
#include "tests/support/working_directory_test.h"
#include "tests/support/zip_writer.h"
#include "updater/damaged_package.h"
#include "updater/unit_Updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test_support::ExclusiveFileLock;
using test_support::FrontEndCall;
using test_support::LoopbackHttpServer;
using test_support::PathExists;
using test_support::ReadFileBytes;
using test_support::Reply;
using test_support::SetFileFlags;
using test_support::WriteFileBytes;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Compared byte for byte with the file on disk, the closing carriage return and line feed
// included.
const std::string kWarningFile =
    "WARNING: You should not store any files manually in this directory or any subdirectory as "
    "they might get deleted by the cache cleaner of TrolvikAutoUpdater!\r\n";

// Neither of the two sources the updater knows, so an operation that depends on the source has to
// refuse it.
const auto kInvalidSource = static_cast<TRevisionSource>(2);

// Packages in the cache are checked before they are used, so the tests' packages are zip archives.
const std::string kPackage = test_support::MakeZip({{"trolvik.exe", "game"}});

// An updater whose game directory is the test's working directory, and whose nightly server
// listens on nightlyPort_ once a test starts one there.
class ZipCacheTest : public WorkingDirectoryTest {
protected:
    // Joined without a separator, so callers begin the relative part with a backslash.
    [[nodiscard]] std::string Game(const std::string& relative) const {
        return Directory().Path() + relative;
    }
    // Spells the directory out instead of asking GetZipCacheDir, so an updater that puts packages
    // elsewhere fails the tests rather than moving the expectation along with it.
    [[nodiscard]] std::string LastNightly(const std::string& name) const {
        return Game("\\AutoUpdateCache\\LastNightly\\" + name);
    }
    [[nodiscard]] std::string CoopPublic(const std::string& name) const {
        return Game("\\AutoUpdateCache\\CoopPublicServer\\" + name);
    }

    // The names of the files and directories directly in a directory.
    [[nodiscard]] static std::vector<std::string> Entries(const std::string& directory) {
        std::vector<std::string> names;
        // Subdirectories are listed by name but not entered. The iterator throws on a missing
        // directory, so an expected empty list also shows that the directory itself is still
        // there.
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            names.push_back(entry.path().filename().string());
        }
        // The iterator promises no order. Sorting by bytes puts capitals first, so expected lists
        // read "TRVK-..." before "notes.txt" and "LastNightly" before "warning.txt".
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are built in the order they are declared: the front end and the port must stay above
    // updater_, whose initializer uses both.
    test_support::ScriptedFrontEnd frontEnd_;
    // Fixed before any server exists, because the updater gets its addresses when it is built;
    // DownloadPackageTest later listens on this same port.
    const std::uint16_t nightlyPort_ = test_support::ClosedLoopbackPort();
    // The empty second argument is where KeyedCacheTest passes a key. Without one, the packages in
    // these tests need no signature beside them.
    TUpdater updater_{
        frontEnd_, {}, test_support::LoopbackServerAddresses({.nightly = nightlyPort_})};
};

TEST_F(ZipCacheTest, PathsAreThePlainConcatenationOfTheGameDirectoryAndFixedTexts) {
    updater_.FTrolvikDir = "D:\\Games\\Trolvik";
    EXPECT_EQ(updater_.GetZipCacheDir(rsLastNightly),
              "D:\\Games\\Trolvik\\AutoUpdateCache\\LastNightly");
    EXPECT_EQ(updater_.GetZipCacheDir(rsCoopPublicServer),
              "D:\\Games\\Trolvik\\AutoUpdateCache\\CoopPublicServer");
    // GetZipFilePath has no source parameter; it takes the directory from this field and adds the
    // file name for the revision.
    updater_.FRevisionLookupSource = rsCoopPublicServer;
    EXPECT_EQ(updater_.GetZipFilePath(987),
              "D:\\Games\\Trolvik\\AutoUpdateCache\\CoopPublicServer\\TRVK-win32-nightly-r987.zip");

    // A game directory that already ends in a backslash is not trimmed, so the result holds two in
    // a row.
    updater_.FTrolvikDir = "D:\\Games\\Trolvik\\";
    EXPECT_EQ(updater_.GetZipCacheDir(rsLastNightly),
              "D:\\Games\\Trolvik\\\\AutoUpdateCache\\LastNightly");
}

TEST_F(ZipCacheTest, FileNameCarriesTheRevisionInDecimal) {
    // No revision is special or refused: zero is an ordinary number, a minus sign goes straight
    // into the name (r-1), and the largest 32-bit signed value is written in full without padding
    // or grouping.
    EXPECT_EQ(TUpdater::GetZipFileName(987), "TRVK-win32-nightly-r987.zip");
    EXPECT_EQ(TUpdater::GetZipFileName(0), "TRVK-win32-nightly-r0.zip");
    EXPECT_EQ(TUpdater::GetZipFileName(-1), "TRVK-win32-nightly-r-1.zip");
    EXPECT_EQ(TUpdater::GetZipFileName(2147483647), "TRVK-win32-nightly-r2147483647.zip");
}

TEST_F(ZipCacheTest, AnInvalidSourceFailsBeforeAnyFileIsTouched) {
    // Checks the text as well as the type, which EXPECT_THROW alone would not. An operation that
    // returns normally reaches the ADD_FAILURE, and an exception of an unrelated type escapes and
    // fails the test.
    const auto expectUnknownSource = [](auto operation) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "Unknown Revision Source");
        }
    };
    expectUnknownSource([&] { (void)updater_.GetZipCacheDir(kInvalidSource); });
    expectUnknownSource([&] { updater_.ClearZipCache(kInvalidSource); });
    // GetZipFilePath can meet a bad source only through this field, unlike the two calls above,
    // which are handed one.
    updater_.FRevisionLookupSource = kInvalidSource;
    expectUnknownSource([&] { (void)updater_.GetZipFilePath(1); });
    // PrepareZipCache has not run in this test, so a cache directory found here would have been
    // made by one of the refused calls.
    EXPECT_FALSE(PathExists(Game("\\AutoUpdateCache")));
}

TEST_F(ZipCacheTest, PrepareMakesBothSourceDirectoriesAndTheWarningNote) {
    updater_.PrepareZipCache();

    // The list is exact: an additional file or directory left by the preparation would fail here
    // too.
    EXPECT_EQ(Entries(Game("\\AutoUpdateCache")),
              (std::vector<std::string>{"CoopPublicServer", "LastNightly", "warning.txt"}));
    EXPECT_EQ(ReadFileBytes(Game("\\AutoUpdateCache\\warning.txt")), kWarningFile);
}

TEST_F(ZipCacheTest, AnExistingWarningNoteIsNeverRewrittenAndADeletedOneComesBack) {
    updater_.PrepareZipCache();
    WriteFileBytes(Game("\\AutoUpdateCache\\warning.txt"), "edited by the user");
    // The second run finds both directories and the note in place. It must accept them as they
    // are, since the updater may prepare a cache that an earlier run left behind.
    updater_.PrepareZipCache();
    EXPECT_EQ(ReadFileBytes(Game("\\AutoUpdateCache\\warning.txt")), "edited by the user");

    std::filesystem::remove(Game("\\AutoUpdateCache\\warning.txt"));
    updater_.PrepareZipCache();
    EXPECT_EQ(ReadFileBytes(Game("\\AutoUpdateCache\\warning.txt")), kWarningFile);
}

TEST_F(ZipCacheTest, AMissingGameDirectoryIsNeverCreated) {
    // The parent of the cache directory does not exist. Creating the whole chain of directories
    // would succeed here and leave a game directory at a mistyped path, so the updater has to fail
    // instead.
    updater_.FTrolvikDir = Game("\\missing");
    try {
        updater_.PrepareZipCache();
        ADD_FAILURE() << "no error";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.Code(), 3U); // the path was not found
        EXPECT_THAT(error.Message(), testing::HasSubstr("AutoUpdateCache"));
    }
    EXPECT_FALSE(PathExists(Game("\\missing")));
}

TEST_F(ZipCacheTest, AFileInTheWayOfADirectoryStopsThePreparationThere) {
    test_support::MakeDirectory(Game("\\AutoUpdateCache"));
    // A plain file takes the name that the preparation needs for a directory.
    WriteFileBytes(Game("\\AutoUpdateCache\\LastNightly"), "not a directory");

    EXPECT_THROW(updater_.PrepareZipCache(), SystemError);
    // This holds only while LastNightly is made before CoopPublicServer; with the order swapped,
    // the second directory would exist by the time the error is raised.
    EXPECT_FALSE(PathExists(Game("\\AutoUpdateCache\\CoopPublicServer")));
}

TEST_F(ZipCacheTest, ClearingDeletesTheZipFilesOfOneSourceAndLeavesWhatResists) {
    updater_.PrepareZipCache();
    // notes.zipx and a.zip.bak have short names that end in .ZIP (NOTES~1.ZIP): only long names
    // count.
    for (const char* name :
         {"a.zip", "a.zip.sig", "hidden.zip", "system.zip", "readonly.zip", "held.zip", "notes.txt",
          "a.zip.txt", "notes.zipx", "a.zip.bak", "UPPER.ZIP", "a.zip.failed-check.txt"}) {
        // Each file holds just its own name, not a valid archive: clearing goes by names and never
        // needs to open a package.
        WriteFileBytes(LastNightly(name), name);
    }
    // Hidden and system files are deleted like others, while Windows refuses to delete a read-only
    // file, so that one stays.
    SetFileFlags(LastNightly("hidden.zip"), {.hidden = true});
    SetFileFlags(LastNightly("system.zip"), {.system = true});
    SetFileFlags(LastNightly("readonly.zip"), {.readOnly = true});
    // The name matches but it is a directory, so it must survive, and so must the zip file inside
    // it.
    test_support::MakeDirectory(LastNightly("folder.zip"));
    WriteFileBytes(LastNightly("folder.zip\\inner.zip"), "inner");
    WriteFileBytes(CoopPublic("other.zip"), "other");

    {
        // The lock has to be alive during the clearing so that held.zip cannot be deleted. The
        // call must pass over that failure without throwing and still delete the rest. The inner
        // scope releases the file before the directory is examined.
        const ExclusiveFileLock held(LastNightly("held.zip"));
        updater_.ClearZipCache(rsLastNightly);
    }

    // Six of the thirteen entries are gone: a.zip, its .sig and .failed-check.txt companions,
    // hidden.zip, system.zip and UPPER.ZIP, which shows that case is ignored. a.zip.txt stays, so
    // beginning with a package's name is not enough to be deleted.
    EXPECT_EQ(Entries(Game("\\AutoUpdateCache\\LastNightly")),
              (std::vector<std::string>{"a.zip.bak", "a.zip.txt", "folder.zip", "held.zip",
                                        "notes.txt", "notes.zipx", "readonly.zip"}));
    EXPECT_TRUE(PathExists(LastNightly("folder.zip\\inner.zip")));
    EXPECT_TRUE(PathExists(CoopPublic("other.zip")));
}

// A part that an earlier run kept survives only while its own package is the one being fetched.
TEST_F(ZipCacheTest, ClearingSparesOnlyThePartOfThePackageBeingFetched) {
    updater_.PrepareZipCache();
    // A kept part is a pair of files named after its package, with .part.txt and .part.zip added
    // to the full file name.
    const std::vector<std::string> kept = {
        "TRVK-win32-nightly-r5.zip.part.txt", "TRVK-win32-nightly-r5.zip.part.zip",
        "TRVK-win32-nightly-r6.zip.part.txt", "TRVK-win32-nightly-r6.zip.part.zip"};
    for (const std::string& name : kept) {
        WriteFileBytes(LastNightly(name), name);
    }
    WriteFileBytes(LastNightly("TRVK-win32-nightly-r6.zip"), "older");
    WriteFileBytes(LastNightly("notes.txt"), "the user's");

    // The second argument is the file name of the package being fetched. Both r5 files stay, while
    // the r6 pair goes together with the finished r6 package.
    updater_.ClearZipCache(rsLastNightly, "TRVK-win32-nightly-r5.zip");
    EXPECT_EQ(Entries(Game("\\AutoUpdateCache\\LastNightly")),
              (std::vector<std::string>{"TRVK-win32-nightly-r5.zip.part.txt",
                                        "TRVK-win32-nightly-r5.zip.part.zip", "notes.txt"}));

    // With no package named, no part is spared. The .part.txt file goes while notes.txt stays, so
    // the whole ending decides, not .txt alone.
    updater_.ClearZipCache(rsLastNightly);
    EXPECT_EQ(Entries(Game("\\AutoUpdateCache\\LastNightly")),
              std::vector<std::string>{"notes.txt"});
}

TEST_F(ZipCacheTest, ClearingAMissingDirectoryDoesNothing) {
    // Nothing was prepared, so even the parent AutoUpdateCache is absent; that counts as already
    // clear, not as an error.
    EXPECT_NO_THROW(updater_.ClearZipCache(rsCoopPublicServer));
}

// MakeSureZipFileExist with the packages already on disk: nothing goes over the network.
class LocalPackageTest : public ZipCacheTest {
protected:
    // Clearing is switched on for the whole family of tests, so a leftover package that survives
    // shows that the path taken did not clear, rather than that clearing was off.
    LocalPackageTest() {
        updater_.PrepareZipCache();
        updater_.FAutoClearZipCache = true;
    }
    // Starts empty and is handed to each call, so a test can match the complete list of lines and
    // notice an unexpected one.
    TRunLog log_;
};

TEST_F(LocalPackageTest, APackageInTheCurrentDirectoryIsUsedAndNothingIsCleared) {
    // The source is left at its initial value, which must be rsLastNightly for this to be the
    // current directory.
    WriteFileBytes(LastNightly("TRVK-win32-nightly-r987.zip"), kPackage);
    WriteFileBytes(LastNightly("TRVK-win32-nightly-r900.zip"), "older");

    updater_.MakeSureZipFileExist(log_, 987);

    EXPECT_THAT(log_, ElementsAre("procedure MakeSureZipFileExist", "Zip file found localy"));
    EXPECT_TRUE(PathExists(LastNightly("TRVK-win32-nightly-r900.zip")));
    // With the package at hand, the user sees neither a notice nor a message.
    EXPECT_TRUE(frontEnd_.Calls().empty());
}

struct CopyCase {
    const char* name;
    // The source made current; the package is planted in the other one.
    TRevisionSource current;
};

class CopyFromOtherSourceTest : public LocalPackageTest,
                                public testing::WithParamInterface<CopyCase> {};

TEST_P(CopyFromOtherSourceTest, CopiesThenClearsTheCurrentDirectoryAndKeepsTheOriginal) {
    // Set before the call, because MakeSureZipFileExist is given just a log and a revision and has
    // to learn the current source from the updater.
    updater_.FRevisionLookupSource = GetParam().current;
    const TRevisionSource other =
        GetParam().current == rsLastNightly ? rsCoopPublicServer : rsLastNightly;
    const std::string current = updater_.GetZipCacheDir(GetParam().current);
    const std::string original = updater_.GetZipCacheDir(other) + "\\TRVK-win32-nightly-r0.zip";
    WriteFileBytes(original, kPackage);
    // Revision 5 lies in both directories, so the test can tell clearing the current source from
    // clearing both.
    WriteFileBytes(updater_.GetZipCacheDir(other) + "\\TRVK-win32-nightly-r5.zip", "kept");
    WriteFileBytes(current + "\\TRVK-win32-nightly-r5.zip", "cleared");

    updater_.MakeSureZipFileExist(log_, 0);

    EXPECT_THAT(log_, ElementsAre("procedure MakeSureZipFileExist", "Zip file found localy"));
    // The old r5 is gone, but the clearing must spare the r0 that was just copied in.
    EXPECT_EQ(Entries(current), std::vector<std::string>{"TRVK-win32-nightly-r0.zip"});
    EXPECT_EQ(ReadFileBytes(current + "\\TRVK-win32-nightly-r0.zip"), kPackage);
    EXPECT_EQ(ReadFileBytes(original), kPackage);
    EXPECT_TRUE(PathExists(updater_.GetZipCacheDir(other) + "\\TRVK-win32-nightly-r5.zip"));
}

// Runs the copy in both directions: with LastNightly current the package comes from
// CoopPublicServer, and the other way round.
INSTANTIATE_TEST_SUITE_P(BothSources, CopyFromOtherSourceTest,
                         testing::Values(CopyCase{"LastNightly", rsLastNightly},
                                         CopyCase{"CoopPublicServer", rsCoopPublicServer}),
                         test_support::CaseName());

TEST_F(LocalPackageTest, WithoutClearingTheOtherPackagesStay) {
    // Overrides what the fixture's constructor switched on.
    updater_.FAutoClearZipCache = false;
    WriteFileBytes(CoopPublic("TRVK-win32-nightly-r7.zip"), kPackage);
    WriteFileBytes(LastNightly("TRVK-win32-nightly-r6.zip"), "older");

    updater_.MakeSureZipFileExist(log_, 7);

    // r7 was copied from the other source, and r6 stays beside it although it is older.
    EXPECT_EQ(Entries(Game("\\AutoUpdateCache\\LastNightly")),
              (std::vector<std::string>{"TRVK-win32-nightly-r6.zip", "TRVK-win32-nightly-r7.zip"}));
}

// MakeSureZipFileExist that has to download, from the nightly server.
class DownloadPackageTest : public LocalPackageTest {
protected:
    [[nodiscard]] std::string PackageUrl(const std::string& name) const {
        return server_.Url("/win32/" + name);
    }

    static constexpr const char* kNoticeText = "Please wait while downloading Trolvik nightly...";

    // Built after the base classes, so the port is already chosen and is the one updater_ was
    // given. It is gone again when the test ends.
    LoopbackHttpServer server_{nightlyPort_};
};

TEST_F(DownloadPackageTest, DownloadsTheMissingPackageThenClearsTheCurrentDirectory) {
    // Served before the updater is called, since the download happens inside that call.
    server_.Serve("/win32/TRVK-win32-nightly-r0.zip", Reply::Document(kPackage));
    // An older package, which the download asks to rebuild the new one from.
    WriteFileBytes(LastNightly("TRVK-win32-nightly-r3.zip"), kPackage);

    updater_.MakeSureZipFileExist(log_, 0);

    // The last line comes from the attempt to rebuild from r3: the server answered a request for
    // ranges with 200 and the full document, so the updater falls back to a whole download and
    // logs why.
    EXPECT_THAT(log_, ElementsAre("procedure MakeSureZipFileExist",
                                  "Download URL: " + PackageUrl("TRVK-win32-nightly-r0.zip"),
                                  "Local file name: " + LastNightly("TRVK-win32-nightly-r0.zip"),
                                  "Downloading the whole package instead of rebuilding it: the "
                                  "server does not serve ranges (HTTP/1.1 200 OK)"));
    // r3 could serve as the base for rebuilding during the download; it is removed once r0 is in
    // place.
    EXPECT_EQ(Entries(Game("\\AutoUpdateCache\\LastNightly")),
              std::vector<std::string>{"TRVK-win32-nightly-r0.zip"});
    EXPECT_EQ(ReadFileBytes(LastNightly("TRVK-win32-nightly-r0.zip")), kPackage);
    // The fallback goes to the log alone: the user sees the one notice and no message.
    EXPECT_THAT(frontEnd_.Calls(),
                ElementsAre(FrontEndCall{FrontEndCall::Kind::Notice, "", kNoticeText}));
}

TEST_F(DownloadPackageTest, AFailedRequestIsLoggedShownAndRaisedAgain) {
    WriteFileBytes(LastNightly("TRVK-win32-nightly-r3.zip"), kPackage);
    const std::string url = PackageUrl("TRVK-win32-nightly-r987.zip");
    const std::string reason = "HTTP/1.1 404 Not Found";
    std::vector<std::string> logAtMessage;
    // Each front end call overwrites this copy of the log, the notice first and then the message,
    // so what remains is the log as it stood when the message was shown.
    frontEnd_.onCall = [&](const FrontEndCall&) {
        logAtMessage = log_;
    };

    // Nothing is served at this address, so the server answers 404. The error must still reach the
    // caller after it has been logged and shown.
    EXPECT_THROW(updater_.MakeSureZipFileExist(log_, 987), HttpStatusError);

    const std::string logLine =
        "ERROR: Failed to download file: \"" + url + "\" Internal error message: " + reason;
    EXPECT_EQ(log_.back(), logLine);
    // Equal to the final line only if the log was written before the message appeared, so the log
    // already holds the reason while the user is reading it.
    EXPECT_EQ(logAtMessage.back(), logLine);
    EXPECT_THAT(frontEnd_.Calls(),
                ElementsAre(FrontEndCall{FrontEndCall::Kind::Notice, "", kNoticeText},
                            FrontEndCall{FrontEndCall::Kind::Message, "",
                                         "ERROR: Failed to download file: " + url +
                                             ". \n\r\r\nInternal error message: " + reason}));
    // The older package stays for the next run: the cache is cleared once a new one is complete.
    EXPECT_EQ(Entries(Game("\\AutoUpdateCache\\LastNightly")),
              std::vector<std::string>{"TRVK-win32-nightly-r3.zip"});
}

// A bare carriage return of the server's would start a line of its own in the run log and in the
// message, one that could pass for the program's.
TEST_F(DownloadPackageTest, AStatusLineReachesTheLogAndTheMessageWithItsControlsWrittenOut) {
    // The carriage return in the middle has no line feed after it, so it belongs to the status
    // line; the text behind it is exactly what the updater logs when it finds a package on disk.
    server_.Serve("/win32/TRVK-win32-nightly-r987.zip",
                  Reply::Raw("HTTP/1.1 404 Not\rZip file found localy\r\n\r\n"));
    const std::string url = PackageUrl("TRVK-win32-nightly-r987.zip");
    // Here the control character has become two visible ones, a backslash and the letter r, which
    // keeps the whole reason on one line.
    const std::string reason = "HTTP/1.1 404 Not\\rZip file found localy";

    EXPECT_THROW(updater_.MakeSureZipFileExist(log_, 987), HttpStatusError);

    EXPECT_EQ(log_.back(),
              "ERROR: Failed to download file: \"" + url + "\" Internal error message: " + reason);
    EXPECT_EQ(frontEnd_.Calls().back().text, "ERROR: Failed to download file: " + url +
                                                 ". \n\r\r\nInternal error message: " + reason);
}

TEST_F(DownloadPackageTest, APackageThatCannotBeSavedGivesTheSaveTexts) {
    server_.Serve("/win32/TRVK-win32-nightly-r987.zip", Reply::Document(kPackage));
    // A directory of the package's name: the finished download cannot take its place.
    test_support::MakeDirectory(LastNightly("TRVK-win32-nightly-r987.zip"));
    const std::string zipPath = LastNightly("TRVK-win32-nightly-r987.zip");

    // Taken from the caught error, because the wording comes from the system and is not fixed by
    // the test; the log and the shown message must both repeat it.
    std::string message;
    try {
        updater_.MakeSureZipFileExist(log_, 987);
        ADD_FAILURE() << "no error";
    } catch (const EIdException&) {
        ADD_FAILURE() << "a network error";
    } catch (const SystemError& error) {
        message = error.Message();
    }

    EXPECT_EQ(log_.back(), "ERROR: Failed to save dowloaded file as: \"" + zipPath +
                               "\" Internal error message: " + message);
    EXPECT_THAT(frontEnd_.Calls(),
                ElementsAre(FrontEndCall{FrontEndCall::Kind::Notice, "", kNoticeText},
                            FrontEndCall{FrontEndCall::Kind::Message, "",
                                         "ERROR: Failed to save dowloaded file as: " + zipPath +
                                             ". \n\r\r\nInternal error message: " + message}));
}

// A program built with the publisher's key counts a package in the cache only with the key's
// signature of its bytes kept beside it; the signature travels with the package.
class KeyedCacheTest : public LocalPackageTest {
protected:
    // The base constructor switched clearing on for updater_ alone; this second updater has a flag
    // of its own.
    KeyedCacheTest() { keyed_.FAutoClearZipCache = true; }

    // Works on the same directories that updater_ prepared and reports to the same front end, but
    // holds a key.
    TUpdater keyed_{frontEnd_, test_support::kTestPackageKey,
                    test_support::LoopbackServerAddresses({.nightly = nightlyPort_})};
};

TEST_F(KeyedCacheTest, ASignedPackageOfTheOtherSourceIsCopiedWithItsSignature) {
    const std::string signature = test_support::PackageSignature(kPackage);
    WriteFileBytes(CoopPublic("TRVK-win32-nightly-r0.zip"), kPackage);
    WriteFileBytes(CoopPublic("TRVK-win32-nightly-r0.zip.sig"), signature);

    // The package must pass the signature check in the other directory before it counts as found.
    keyed_.MakeSureZipFileExist(log_, 0);

    EXPECT_THAT(log_, ElementsAre("procedure MakeSureZipFileExist", "Zip file found localy"));
    // Clearing also deletes .sig files, so it has to spare the new signature along with the new
    // package. Without it, the package would not count on the next run.
    EXPECT_EQ(
        Entries(Game("\\AutoUpdateCache\\LastNightly")),
        (std::vector<std::string>{"TRVK-win32-nightly-r0.zip", "TRVK-win32-nightly-r0.zip.sig"}));
    EXPECT_EQ(ReadFileBytes(LastNightly("TRVK-win32-nightly-r0.zip.sig")), signature);
}

struct KeptSignatureCase {
    const char* name;
    std::string package;
    std::string signature; // empty: none is kept
    std::string reason;    // empty: the package may be unpacked
};

// GoogleTest finds this by the argument's type when it prints a parameter. Otherwise a failure
// report would dump the raw bytes of the struct.
void PrintTo(const KeptSignatureCase& c, std::ostream* out) {
    *out << c.name;
}

class KeptSignatureTest : public KeyedCacheTest,
                          public testing::WithParamInterface<KeptSignatureCase> {};

TEST_P(KeptSignatureTest, DecidesWhetherTheCachedPackageIsSound) {
    const std::string path = LastNightly("TRVK-win32-nightly-r0.zip");
    WriteFileBytes(path, GetParam().package);
    // An empty signature means that no .sig file is written at all, which is a different case from
    // a file with nothing in it.
    if (!GetParam().signature.empty()) {
        WriteFileBytes(path + ".sig", GetParam().signature);
    }

    // Called directly, without an updater, so each case sees just the verdict, the log line and
    // what happens to the files.
    const bool sound = IsSoundPackage(log_, path, test_support::kTestPackageKey);

    EXPECT_EQ(sound, GetParam().reason.empty());
    // A sound package is left alone and adds nothing to the log.
    if (sound) {
        EXPECT_TRUE(log_.empty());
        EXPECT_TRUE(PathExists(path));
    } else {
        EXPECT_THAT(log_, ElementsAre("Damaged zip file deleted from the cache: \"" + path +
                                      "\" Reason: " + GetParam().reason));
        // The whole directory must be empty: a rejected package takes its signature with it, so a
        // stale one cannot end up beside a later download of the same name.
        EXPECT_EQ(Entries(Game("\\AutoUpdateCache\\LastNightly")), std::vector<std::string>{});
    }
}

std::string WithLastByteFlipped(std::string bytes) {
    // Flips the lowest bit, so 0x40 becomes 0x41 and the length stays the same. The text must not
    // be empty, since back() needs a last byte. The XOR yields an int, hence the cast, and the
    // by-value parameter leaves the caller's string unchanged.
    bytes.back() = static_cast<char>(bytes.back() ^ 1);
    return bytes;
}

// The package bytes are the same in all four cases, so the signature alone decides. A missing
// signature has its own reason, while one by another key and one with a changed byte share the
// same text.
INSTANTIATE_TEST_SUITE_P(
    Signatures, KeptSignatureTest,
    testing::Values(
        KeptSignatureCase{"Signed", kPackage, test_support::PackageSignature(kPackage), ""},
        KeptSignatureCase{"NoSignatureKept", kPackage, "",
                          "The package TRVK-win32-nightly-r0.zip is not signed by the publisher"},
        KeptSignatureCase{
            "SignedByAnotherKey", kPackage,
            test_support::PackageSignature(kPackage, test_support::Signer::OtherPublisher),
            "The signature of TRVK-win32-nightly-r0.zip does not match it"},
        KeptSignatureCase{"SignatureChanged", kPackage,
                          WithLastByteFlipped(test_support::PackageSignature(kPackage)),
                          "The signature of TRVK-win32-nightly-r0.zip does not match it"}),
    test_support::CaseName());

} // namespace
