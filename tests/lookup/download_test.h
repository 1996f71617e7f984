#pragma once

#include "lookup/file_download.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/ranged_replies.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// A package download into a directory of its own, from a loopback server whose answers the test
// scripts, with retries that wait a few milliseconds instead of seconds.
class DownloadTest : public testing::Test {
protected:
    static constexpr const char* kTarget = "/win32/TRVK-win32-nightly-r987.zip";

    [[nodiscard]] static DownloadOptions QuickRetries() {
        using std::chrono::milliseconds;
        return {.retryWaits = {milliseconds(20), milliseconds(40), milliseconds(80)}};
    }

    // The names of the files in the directory, sorted: the package, a part kept with its record,
    // or nothing.
    [[nodiscard]] std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory_.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }

    // The Range start of every request the server received, in order; -1 for none.
    [[nodiscard]] std::vector<long long> RequestedRanges() const {
        std::vector<long long> ranges;
        for (const std::string& request : server_.Requests()) {
            const auto start = test_support::RangeStart(request);
            ranges.push_back(start ? static_cast<long long>(*start) : -1);
        }
        return ranges;
    }

    void Download(const DownloadOptions& options, TransferProgress* progress = nullptr) {
        TransferToFile(ParseHttpAddress(server_.Url(kTarget)), package_, progress, options,
                       &notes_);
    }

    test_support::LoopbackHttpServer server_;
    test_support::TemporaryDirectory directory_;
    const std::string package_ = directory_ / "TRVK-win32-nightly-r987.zip";
    DownloadNotes notes_;
};

// The package the tests fetch, and another one by the same name that the server may have later.
inline constexpr std::size_t kSize = std::size_t{1024} * 1024;
inline constexpr long long kHalf = 512 * 1024;
inline const std::string kPackage = test_support::RandomBytes(kSize, 11);
inline const std::string kNewPackage = test_support::RandomBytes(kSize + 333, 12);
inline const std::string kEtag = "\"r987-1\"";
inline const std::string kNewEtag = "\"r987-2\"";

inline const std::vector<std::string> kPackageOnly{"TRVK-win32-nightly-r987.zip"};
inline const std::vector<std::string> kPartKept{"TRVK-win32-nightly-r987.zip.part.txt",
                                                "TRVK-win32-nightly-r987.zip.part.zip"};
