// The package download on the program's windows: the please-wait notice is on screen, with its
// text, while the server is asked, and gone once the step has ended, well, badly or cancelled.
#include "forms/window_front_end.h"
#include "lookup/network_error.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/ranged_replies.h"
#include "tests/support/stand_in_servers.h"
#include "tests/support/window_script.h"
#include "tests/support/working_directory_test.h"
#include "tests/support/zip_writer.h"
#include "updater/unit_QuitException.h"
#include "updater/unit_Updater.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace {

using test_support::Reply;
using test_support::Window;

class NoticeTest : public WorkingDirectoryTest {
protected:
    NoticeTest() {
        updater_.FTrolvikDir = Directory().Path();
        updater_.PrepareZipCache();
    }

    WindowFrontEnd frontEnd_;
    test_support::LoopbackHttpServer server_;
    TUpdater updater_{
        frontEnd_, {}, test_support::LoopbackServerAddresses({.nightly = server_.Port()})};
};

class DownloadNoticeTest : public NoticeTest, public testing::WithParamInterface<bool> {};

TEST_P(DownloadNoticeTest, IsShownDuringTheTransferOnly) {
    const bool succeeds = GetParam();
    std::optional<Window> notice;
    bool openAfterwards = true;
    test_support::WindowScript script;
    script.Expect("", [&notice](Window& window) { notice = window; });
    if (!succeeds) {
        // The failure is told once the notice has gone.
        script.Expect("Trolvik Auto Update 1.1", [&](Window& message) {
            openAfterwards = notice.has_value() && notice->IsOpen();
            message.PressKey(test_support::Key::Enter);
        });
    }
    std::atomic<bool> openDuringRequest = false;
    std::string textDuringRequest;
    server_.Serve("/win32/TRVK-win32-nightly-r987.zip", [&](const std::string&) {
        openDuringRequest = notice.has_value() && notice->IsOpen();
        if (openDuringRequest) {
            textDuringRequest = notice->Control("Label1").caption;
        }
        return succeeds ? Reply::Document(test_support::MakeZip({{"trolvik.exe", "game"}}))
                        : Reply::Raw("HTTP/1.1 500 Internal Server Error\r\n\r\n");
    });
    TRunLog log;

    if (succeeds) {
        updater_.MakeSureZipFileExist(log, 987);
    } else {
        EXPECT_THROW(updater_.MakeSureZipFileExist(log, 987), EIdException);
        EXPECT_FALSE(openAfterwards);
    }

    EXPECT_TRUE(openDuringRequest);
    EXPECT_EQ(textDuringRequest, "Please wait while downloading Trolvik nightly...");
    ASSERT_TRUE(notice.has_value());
    EXPECT_FALSE(notice->IsOpen());
}

// Cancel, or closing the notice, on a server that sends part of the package and then waits: the
// run ends as a quit, with no error told or logged, and the cache holds no file of the package.
class CancelledDownloadTest : public DownloadNoticeTest {};

TEST_P(CancelledDownloadTest, EndsTheRunAsAQuitAndLeavesNoFile) {
    const bool byCancelButton = GetParam();
    test_support::WindowScript script;
    script.Expect("", [byCancelButton](Window& notice) {
        byCancelButton ? notice.Click("Cancel") : notice.Dismiss();
    });
    server_.Serve(
        "/win32/TRVK-win32-nightly-r987.zip",
        Reply{{{std::chrono::milliseconds(0),
                "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + std::string(100000, 'z')},
               {std::chrono::seconds(30), "never sent"}}});
    TRunLog log;

    try {
        updater_.MakeSureZipFileExist(log, 987);
        ADD_FAILURE() << "not cancelled";
    } catch (const EQuitException& quit) {
        EXPECT_EQ(quit.Message(), "User cancelled the download");
    }

    for (const std::string& item : log) {
        EXPECT_NE(item.rfind("ERROR: ", 0), 0U) << item;
    }
    const std::filesystem::path cache =
        std::filesystem::path(Directory().Path()) / "AutoUpdateCache" / "LastNightly";
    EXPECT_TRUE(std::filesystem::is_empty(cache));
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelledDownloadTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& test) {
                             return test.param ? "CancelButton" : "ClosingTheNotice";
                         });

// Reads the notice's status line on the window thread until it tells of a wait, and keeps it.
void WatchForTheWait(Window& notice, std::string& waitLine) {
    if (!notice.IsOpen()) {
        return;
    }
    const std::string line = notice.Control("StatusLabel").caption;
    if (line.starts_with("Connection lost")) {
        waitLine = line;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    notice.Then([&waitLine](Window& same) { WatchForTheWait(same, waitLine); });
}

// A transfer cut halfway: the notice says why it waits, for how long and which retry comes, and
// the package arrives all the same.
TEST_F(NoticeTest, SaysWhatHappensWhileTheDownloadWaitsToTryAgain) {
    const std::string package =
        test_support::MakeZip({{"trolvik.exe", test_support::RandomBytes(200000, 41)}});
    server_.Serve(
        "/win32/TRVK-win32-nightly-r987.zip",
        test_support::InTurn({test_support::Always(test_support::BrokenAfter(
                                  test_support::WholePackage(package, {"ETag: \"r987\""}), 100000)),
                              test_support::WithRanges(package, "\"r987\"")}));
    std::string waitLine;
    test_support::WindowScript script;
    script.Expect("", [&waitLine](Window& notice) { WatchForTheWait(notice, waitLine); });
    TRunLog log;

    updater_.MakeSureZipFileExist(log, 987);

    EXPECT_EQ(waitLine, "Connection lost, trying again in 1 s (1 of 3)");
    EXPECT_EQ(log.back(), "Resuming download at byte 100000");
}

INSTANTIATE_TEST_SUITE_P(Transfers, DownloadNoticeTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& test) {
                             return test.param ? "Succeeding" : "Failing";
                         });

} // namespace
