#include "lookup/file_download.h"
#include "lookup/network_error.h"
#include "lookup/package_policy.h"
#include "lookup/transfer_progress.h"
#include "lookup/unit_RevisionLookup.h"
#include "platform/system_error.h"
#include "tests/support/case_name.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/never_stopped.h"
#include "tests/support/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::LoopbackHttpServer;
using test_support::RandomBytes;
using test_support::Reply;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A cache directory of its own for each test, with a loopback server to download from.
class TransferToFileTest : public testing::Test {
protected:
    TransferToFileTest()
        : directory_(fs::temp_directory_path() /
                     ("trvkau-download-" + std::to_string(server_.Port()))),
          package_(directory_ / "TRVK-win32-nightly-r987.zip") {
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    // Names of the files in the directory: a partial download left behind shows up here.
    [[nodiscard]] std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    void ExpectOnlyTheOldPackage(const std::string& oldBytes) const {
        EXPECT_EQ(Files(), std::vector<std::string>{package_.filename().string()});
        EXPECT_EQ(ReadFile(package_), oldBytes);
    }

    LoopbackHttpServer server_;
    fs::path directory_;
    fs::path package_;
};

TEST_F(TransferToFileTest, StoresTheBodyByteForByte) {
    const std::string body = RandomBytes(std::size_t{3} * 1024 * 1024 + 17, 1);
    server_.Serve("/win32/TRVK-win32-nightly-r987.zip", Reply::Document(body));

    TransferToFile(ParseHttpAddress(server_.Url("/win32/TRVK-win32-nightly-r987.zip")),
                   package_.string());

    EXPECT_EQ(Files(), std::vector<std::string>{package_.filename().string()});
    EXPECT_EQ(ReadFile(package_), body);
}

TEST_F(TransferToFileTest, ReplacesAnExistingFileOnlyWithAWholeBody) {
    WriteFile(package_, RandomBytes(5000, 2));
    const std::string body = RandomBytes(1000, 3);
    std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    chunked += "100\r\n" + body.substr(0, 256) + "\r\n";
    chunked += "2e8\r\n" + body.substr(256) + "\r\n0\r\n\r\n";
    server_.Serve("/package", Reply::Raw(chunked));

    TransferToFile(ParseHttpAddress(server_.Url("/package")), package_.string());

    EXPECT_EQ(Files(), std::vector<std::string>{package_.filename().string()});
    EXPECT_EQ(ReadFile(package_), body);
}

TEST_F(TransferToFileTest, EmptyBodyGivesAnEmptyFile) {
    server_.Serve("/package", Reply::Document(""));
    TransferToFile(ParseHttpAddress(server_.Url("/package")), package_.string());
    EXPECT_EQ(Files(), std::vector<std::string>{package_.filename().string()});
    EXPECT_EQ(fs::file_size(package_), 0U);
}

// Failed transfers, each tried onto a missing and onto an existing package. The cut body has
// nothing to resume it by: it is fetched anew, each time in vain, and no part of it stays.
TEST_F(TransferToFileTest, FailedTransferLeavesNoFileAndTheOldOneUntouched) {
    const DownloadOptions quickRetries{.retryWaits = {std::chrono::milliseconds(1),
                                                      std::chrono::milliseconds(1),
                                                      std::chrono::milliseconds(1)}};
    const std::string halfBody = RandomBytes(std::size_t{300} * 1024, 4);
    server_.Serve("/cut",
                  Reply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 614400\r\n\r\n" + halfBody));
    server_.Serve("/missing",
                  Reply::Raw("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno\n"));
    const std::string unreachable =
        "http://127.0.0.1:" + std::to_string(test_support::ClosedLoopbackPort()) + "/package";

    for (const std::string& url : {server_.Url("/cut"), server_.Url("/missing"), unreachable}) {
        EXPECT_THROW(
            TransferToFile(ParseHttpAddress(url), package_.string(), nullptr, quickRetries),
            EIdException)
            << url;
        EXPECT_TRUE(Files().empty()) << url;

        const std::string oldBytes = RandomBytes(2000, 5);
        WriteFile(package_, oldBytes);
        EXPECT_THROW(
            TransferToFile(ParseHttpAddress(url), package_.string(), nullptr, quickRetries),
            EIdException)
            << url;
        ExpectOnlyTheOldPackage(oldBytes);
        fs::remove(package_);
    }
}

// The notice shows what the transfer reports: every byte, and the total only when it is announced.
TEST_F(TransferToFileTest, ReportsWhatArrivedAndTheAnnouncedLength) {
    const std::string body = RandomBytes(std::size_t{200} * 1024 + 3, 6);
    server_.Serve("/announced", Reply::Document(body));
    server_.Serve("/until-close", Reply::Raw("HTTP/1.1 200 OK\r\n\r\n" + body));

    TransferProgress announced;
    TransferToFile(ParseHttpAddress(server_.Url("/announced")), package_.string(), &announced);
    EXPECT_EQ(announced.Read().received, body.size());
    EXPECT_EQ(announced.Read().total, body.size());

    TransferProgress unannounced;
    TransferToFile(ParseHttpAddress(server_.Url("/until-close")), package_.string(), &unannounced);
    EXPECT_EQ(unannounced.Read().received, body.size());
    EXPECT_EQ(unannounced.Read().total, std::nullopt);
}

// Cancel ends a transfer that waits for bytes that do not come, and one cancelled before it began;
// neither leaves a file, and an older package stays as it was.
TEST_F(TransferToFileTest, CancelEndsTheTransferSoonAndLeavesNoFile) {
    const std::string firstPart = RandomBytes(std::size_t{64} * 1024, 7);
    server_.Serve("/drip",
                  Reply{{{std::chrono::milliseconds(0),
                          "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + firstPart},
                         {std::chrono::seconds(30), "never sent"}}});
    const std::string oldBytes = RandomBytes(2000, 8);
    WriteFile(package_, oldBytes);

    TransferProgress progress;
    std::jthread canceller([&progress] {
        while (progress.Read().received == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        progress.Cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(
        TransferToFile(ParseHttpAddress(server_.Url("/drip")), package_.string(), &progress),
        TransferCancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ExpectOnlyTheOldPackage(oldBytes);

    TransferProgress cancelledFirst;
    cancelledFirst.Cancel();
    EXPECT_THROW(
        TransferToFile(ParseHttpAddress(server_.Url("/drip")), package_.string(), &cancelledFirst),
        TransferCancelled);
    ExpectOnlyTheOldPackage(oldBytes);
}

TEST_F(TransferToFileTest, MissingDirectoryIsAFileErrorNamingIt) {
    server_.Serve("/package", Reply::Document("zip"));
    const fs::path target = directory_ / "no such directory" / "TRVK-win32-nightly-r987.zip";
    try {
        TransferToFile(ParseHttpAddress(server_.Url("/package")), target.string());
        ADD_FAILURE() << "no error";
    } catch (const EIdException& error) {
        ADD_FAILURE() << "a network error: " << error.Message();
    } catch (const SystemError& error) {
        EXPECT_NE(error.Message().find(target.string()), std::string::npos) << error.Message();
    }
    EXPECT_TRUE(Files().empty());
}

// A disk with room for only so many more bytes: writes past them fail as Windows fails them.
class FullDiskFile : public platform::OutputFile {
public:
    FullDiskFile(std::unique_ptr<platform::OutputFile> file, std::size_t room)
        : file_(std::move(file)), room_(room) {}

    [[nodiscard]] const std::string& Path() const noexcept override { return file_->Path(); }
    void Write(std::string_view bytes) override {
        if (bytes.size() > room_) {
            constexpr std::uint32_t kDiskFull = 112;
            throw SystemError("Cannot write the file \"" + Path() +
                                  "\": There is not enough space on the disk.",
                              kDiskFull);
        }
        room_ -= bytes.size();
        file_->Write(bytes);
    }
    void Close() override { file_->Close(); }

private:
    std::unique_ptr<platform::OutputFile> file_;
    std::size_t room_;
};

enum class Failure { DamagedPackage, Status, DiskFull };

// A package download that must not be kept: the answer, and what the error says.
struct RefusedDownloadCase {
    const char* name;
    std::function<std::string(const std::string& package)> answer;
    Failure failure;
    const char* message; // a part of the error's message
    std::optional<std::size_t> diskRoom{};
};

void PrintTo(const RefusedDownloadCase& row, std::ostream* out) {
    *out << row.name;
}

class RefusedDownloadTest : public TransferToFileTest,
                            public testing::WithParamInterface<RefusedDownloadCase> {
protected:
    void Download() {
        const RefusedDownloadCase& row = GetParam();
        TransferToFile(ParseHttpAddress(server_.Url("/package")), package_.string(), nullptr,
                       {.check =
                            [](const std::string& part) {
                                RequireAcceptableDownload(PackageKey{}, {}, part, {},
                                                          test_support::kNeverStopped);
                            },
                        .makePartFile =
                            [&row](const std::string& prefix, const std::string& suffix) {
                                auto file = platform::CreateUniqueFile(prefix, suffix);
                                if (!row.diskRoom) {
                                    return file;
                                }
                                return std::unique_ptr<platform::OutputFile>(
                                    std::make_unique<FullDiskFile>(std::move(file), *row.diskRoom));
                            }});
    }

    void ExpectRefused() {
        try {
            Download();
            ADD_FAILURE() << "kept";
        } catch (const DamagedPackageError& error) {
            EXPECT_EQ(GetParam().failure, Failure::DamagedPackage);
            EXPECT_THAT(error.Message(), testing::HasSubstr(GetParam().message));
        } catch (const HttpStatusError& error) {
            EXPECT_EQ(GetParam().failure, Failure::Status);
            EXPECT_EQ(error.Message(), GetParam().message);
        } catch (const SystemError& error) {
            EXPECT_EQ(GetParam().failure, Failure::DiskFull);
            EXPECT_THAT(error.Message(), testing::HasSubstr(GetParam().message));
        }
    }
};

TEST_P(RefusedDownloadTest, LeavesNoFileAndTheOldPackageUntouched) {
    const std::string package = test_support::MakeZip(
        {{"trolvik.exe", RandomBytes(200000, 6)}, {"changes.log", "r988 | dev1\r\n"}});
    server_.Serve("/package", Reply::Raw(GetParam().answer(package)));

    ExpectRefused();
    EXPECT_TRUE(Files().empty());

    const std::string oldPackage = test_support::MakeZip({{"trolvik.exe", "r987"}});
    WriteFile(package_, oldPackage);
    ExpectRefused();
    ExpectOnlyTheOldPackage(oldPackage);
}

std::string Ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedDownloadTest,
    testing::Values(
        RefusedDownloadCase{"ErrorPageWithStatus200",
                            [](const std::string&) {
                                return Ok("<html><head><title>Sign in to the hotel network</title>"
                                          "</head><body>Accept the terms</body></html>\n");
                            },
                            Failure::DamagedPackage, "it has no end record"},
        RefusedDownloadCase{"EmptyBody", [](const std::string&) { return Ok(""); },
                            Failure::DamagedPackage, "it is empty"},
        RefusedDownloadCase{"BodyWithoutLengthCutShortByTheServer",
                            [](const std::string& package) {
                                return "HTTP/1.1 200 OK\r\n\r\n" +
                                       package.substr(0, package.size() / 2);
                            },
                            Failure::DamagedPackage, "it has no end record"},
        RefusedDownloadCase{"PartialContent",
                            [](const std::string& package) {
                                return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes "
                                       "0-999/" +
                                       std::to_string(package.size()) +
                                       "\r\nContent-Length: 1000\r\n\r\n" + package.substr(0, 1000);
                            },
                            Failure::Status, "HTTP/1.1 206 Partial Content"},
        RefusedDownloadCase{
            "DiskFullHalfway", [](const std::string& package) { return Ok(package); },
            Failure::DiskFull, "There is not enough space on the disk.", std::size_t{100000}}),
    test_support::CaseName());

TEST_F(TransferToFileTest, AWholePackagePassesTheCheckOfDownloads) {
    const std::string package = test_support::MakeZip({{"trolvik.exe", RandomBytes(70000, 7)}});
    server_.Serve("/win32/TRVK-win32-nightly-r988.zip", Reply::Document(package));

    DownloadFile(server_.Url("/win32/TRVK-win32-nightly-r988.zip"), package_.string());

    EXPECT_EQ(ReadFile(package_), package);
}

} // namespace
