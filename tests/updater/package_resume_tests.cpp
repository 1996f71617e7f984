// The package download of an update run when the transfer breaks: the run log tells of each retry,
// a part that could not be finished waits in the cache through its cleaner, and the next run asks
// only for the rest of it.
#include "lookup/network_error.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/ranged_replies.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/stand_in_servers.h"
#include "tests/support/test_files.h"
#include "tests/support/working_directory_test.h"
#include "tests/support/zip_writer.h"
#include "updater/unit_Updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using test_support::FrontEndCall;
using test_support::Reply;
using testing::ElementsAre;

// Random content makes a wrongly joined download show: a rest put on at the wrong byte would not
// give back the same package.
const std::string kPackage =
    test_support::MakeZip({{"trolvik.exe", test_support::RandomBytes(std::size_t{1} << 20, 31)}});
// The double quotes belong to the value of an HTTP ETag. The cut answer and the ranged ones carry
// the same tag, so the rest asked for belongs to the same package.
const std::string kEtag = "\"r987\"";
// The halving is the same integer division that sets where the server cuts the body, so the log's
// numbers match the break to the byte. kPackage has to stay above these lines, as it must be built
// first.
const std::string kHalf = std::to_string(kPackage.size() / 2);
const std::string kSize = std::to_string(kPackage.size());
const std::string kCutShort = "Connection closed before the whole body arrived";

class PackageResumeTest : public WorkingDirectoryTest {
protected:
    // With the cache cleaner switched on, a part that is still there after a run has been passed
    // over by it.
    PackageResumeTest() { updater_.FAutoClearZipCache = true; }

    [[nodiscard]] std::string CacheDirectory() const {
        return updater_.GetZipCacheDir(rsLastNightly);
    }

    // Sorted because a directory iterator promises no order, and the tests compare whole lists.
    [[nodiscard]] std::vector<std::string> CacheEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(CacheDirectory())) {
            names.push_back(entry.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }

    // The first answer is cut halfway; after it, the server honours ranges and then answers with
    // what follows.
    void CutHalfwayThen(const test_support::Handler& then) {
        server_.Serve(
            "/win32/TRVK-win32-nightly-r987.zip",
            test_support::InTurn({[](const std::string&) {
                                      // The answer announces the whole package and stops after
                                      // half of the body, which is how the log can name both
                                      // numbers.
                                      return test_support::BrokenAfter(
                                          test_support::WholePackage(kPackage, {"ETag: " + kEtag}),
                                          kPackage.size() / 2);
                                  },
                                  then}));
    }

    // Declared before url_ and updater_, which both need the port it listens on.
    test_support::LoopbackHttpServer server_;
    const std::string url_ = server_.Url("/win32/TRVK-win32-nightly-r987.zip");
    test_support::ScriptedFrontEnd frontEnd_;
    TUpdater updater_{
        frontEnd_, {}, test_support::LoopbackServerAddresses({.nightly = server_.Port()})};
    TRunLog log_;
};

// The first request brings half the package and the second, in the same run, the rest. ElementsAre
// compares the whole log, so one interruption and one resumption are all it may tell of.
TEST_F(PackageResumeTest, ABrokenTransferGoesOnWhereItStoppedAndTheRunLogSaysSo) {
    CutHalfwayThen(test_support::WithRanges(kPackage, kEtag));

    updater_.MakeSureZipFileExist(log_, 987);

    EXPECT_THAT(log_, ElementsAre("procedure MakeSureZipFileExist", "Download URL: " + url_,
                                  "Local file name: " + updater_.GetZipFilePath(987),
                                  "Download interrupted at " + kHalf + " of " + kSize +
                                      " bytes: " + kCutShort + "; trying again in 1 s",
                                  "Resuming download at byte " + kHalf));
    // Compared inside EXPECT_TRUE so that a failure does not print a megabyte of binary content.
    EXPECT_TRUE(test_support::ReadFileBytes(updater_.GetZipFilePath(987)) == kPackage);
    EXPECT_EQ(frontEnd_.Calls().size(), 1U) << "only the notice";
}

// From the second request on, the server honours the range but breaks off before the first byte of
// the body. The part can therefore never grow past the half, the retries run out and the first run
// fails with that half in the cache.
TEST_F(PackageResumeTest, APartLeftByAFailedRunIsKeptThroughTheCleanerAndResumedByTheNext) {
    CutHalfwayThen(test_support::WithRangesBrokenAfter(kPackage, kEtag, 0));

    EXPECT_THROW(updater_.MakeSureZipFileExist(log_, 987), ConnectionError);

    const std::string error =
        "ERROR: Failed to download file: \"" + url_ + "\" Internal error message: " + kCutShort;
    // Stepping back four items from the end needs at least four. Only the end of the log is
    // compared, as the number of retries before it is not fixed here.
    ASSERT_GE(log_.size(), 4U);
    EXPECT_THAT(TRunLog(log_.end() - 4, log_.end()),
                ElementsAre("Download interrupted at " + kHalf + " of " + kSize +
                                " bytes: " + kCutShort + "; trying again in 1 s",
                            "Resuming download at byte " + kHalf,
                            "Kept " + kHalf + " of " + kSize +
                                " bytes to resume the download in the next run",
                            error));
    EXPECT_EQ(frontEnd_.Calls().back().kind, FrontEndCall::Kind::Message);
    // The part lies beside a text file of the same stem; in sorted order ".txt" comes before
    // ".zip".
    EXPECT_EQ(CacheEntries(), (std::vector<std::string>{"TRVK-win32-nightly-r987.zip.part.txt",
                                                        "TRVK-win32-nightly-r987.zip.part.zip"}));

    // The next run: a damaged older package goes, the part stays and is resumed.
    const std::string older = CacheDirectory() + "\\TRVK-win32-nightly-r986.zip";
    // Five bytes are less than the 22 of the end record that every zip archive has, hence the
    // reason in the log below.
    test_support::WriteFileBytes(older, "older");
    server_.Serve("/win32/TRVK-win32-nightly-r987.zip", test_support::WithRanges(kPackage, kEtag));
    // The server has already counted the first run's requests, so the second run is measured by
    // the difference.
    const std::size_t requestsBefore = server_.Requests().size();
    TRunLog next;

    updater_.MakeSureZipFileExist(next, 987);

    EXPECT_THAT(next, ElementsAre("procedure MakeSureZipFileExist", "Download URL: " + url_,
                                  "Local file name: " + updater_.GetZipFilePath(987),
                                  "Damaged zip file deleted from the cache: \"" + older +
                                      "\" Reason: It is not a whole zip archive: it is too "
                                      "short to be a zip archive",
                                  "Resuming download at byte " + kHalf));
    // The finished package has taken the place of the part and its text file, and the damaged
    // older package is gone.
    EXPECT_EQ(CacheEntries(), std::vector<std::string>{"TRVK-win32-nightly-r987.zip"});
    EXPECT_TRUE(test_support::ReadFileBytes(updater_.GetZipFilePath(987)) == kPackage);
    const std::vector<std::string> requests = server_.Requests();
    // Exactly one more request: the rest came in one go. The check must also stop the test here,
    // since back() needs an element.
    ASSERT_EQ(requests.size(), requestsBefore + 1);
    EXPECT_EQ(test_support::RangeStart(requests.back()), kPackage.size() / 2);
}

} // namespace
