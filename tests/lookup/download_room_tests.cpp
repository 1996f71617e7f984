// A package download never fills the drive it writes to: it stops, and leaves nothing behind,
// before the drive's free space falls under the reserve.
#include "lookup/drive_room.h"
#include "lookup/network_error.h"
#include "tests/lookup/download_test.h"
#include "tests/support/case_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using test_support::Reply;
using testing::HasSubstr;

constexpr std::uint64_t kReserve = 64 * 1024;

// The test's directory as the only folder of a drive of a fixed size.
class SmallDriveDownloadTest : public DownloadTest {
protected:
    // Measured anew at each call, so the space shrinks as the download writes its files. The
    // directory is taken to hold files only, without folders.
    [[nodiscard]] std::uint64_t Used() const {
        std::uint64_t used = 0;
        for (const auto& entry : std::filesystem::directory_iterator(directory_.Path())) {
            used += std::filesystem::file_size(entry.path());
        }
        return used;
    }

    [[nodiscard]] DownloadOptions OnTheSmallDrive() {
        DownloadOptions options = QuickRetries();
        options.reserve = kReserve;
        // Reads driveSize_ when it is called, so a test may set the size before or after it takes
        // the options. The fixture must outlive them, and the files must not outgrow the drive,
        // because the subtraction is unsigned.
        options.freeSpace = [this](const std::string& folder) {
            EXPECT_EQ(folder, directory_.Path());
            return platform::DriveSpace{.drive = "S:", .freeBytes = driveSize_ - Used()};
        };
        return options;
    }

    std::uint64_t driveSize_ = 4 * kSize;
};

struct EndlessCase {
    const char* name;
    const char* head;
    // A regular expression for the end of the message. Without an announced length the bytes
    // needed depend on how far the download got, so the pattern leaves that number open.
    const char* figures;
};

void PrintTo(const EndlessCase& row, std::ostream* out) {
    *out << row.name;
}

class EndlessBodyTest : public SmallDriveDownloadTest,
                        public testing::WithParamInterface<EndlessCase> {};

TEST_P(EndlessBodyTest, EndsWithTheSpaceErrorAndLeavesOnlyTheOldPackage) {
    const std::string oldPackage(1000, 'o');
    test_support::WriteFileBytes(package_, oldPackage);
    Reply endless = Reply::Raw(GetParam().head);
    endless.repeatedForEver = test_support::RandomBytes(16 * 1024, 3);
    server_.Serve(kTarget, endless);

    try {
        Download(OnTheSmallDrive());
        FAIL() << "no error";
    } catch (const NotEnoughSpaceError& error) {
        EXPECT_THAT(error.Message(),
                    testing::MatchesRegex(std::string("Not enough free space on drive S: to "
                                                      "download TRVK-win32-nightly-r987.zip: ") +
                                          GetParam().figures));
    }
    EXPECT_EQ(Files(), kPackageOnly);
    EXPECT_EQ(test_support::ReadFileBytes(package_), oldPackage);
    // Lack of space is final: the download is not tried again, though the options allow retries.
    EXPECT_EQ(server_.Requests().size(), 1U);
}

// The reserve counts as needed: 4194304 + 65536 bytes are shown as 4.1 MB. The old package takes
// 1000 bytes of the 4194304 on the drive, which leaves 4193304. The chunk size is hexadecimal, 16
// MiB, so the drive is full before the first chunk ends.
INSTANTIATE_TEST_SUITE_P(
    Bodies, EndlessBodyTest,
    testing::Values(EndlessCase{"WithoutLength", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
                                "more than \\d+ bytes needed, 4193304 bytes free"},
                    EndlessCase{"Chunked",
                                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000\r\n",
                                "more than \\d+ bytes needed, 4193304 bytes free"},
                    EndlessCase{"AnnouncedLengthOf2To62",
                                "HTTP/1.1 200 OK\r\nContent-Length: 4611686018427387904\r\n\r\n",
                                "4.0 EB needed, 0.0 EB free"},
                    EndlessCase{"LengthTooLargeForTheDrive",
                                "HTTP/1.1 200 OK\r\nContent-Length: 4194304\r\n\r\n",
                                "4.1 MB needed, 4.0 MB free"}),
    test_support::CaseName());

// The drive has room for the package and the reserve to the byte, so free space equal to the
// reserve is still enough.
TEST_F(SmallDriveDownloadTest, APackageThatLeavesTheReserveFreeIsStored) {
    driveSize_ = kSize + kReserve;
    server_.Serve(kTarget, Reply::Document(kPackage));
    Download(OnTheSmallDrive());
    EXPECT_EQ(Files(), kPackageOnly);
    EXPECT_EQ(test_support::ReadFileBytes(package_), kPackage);
}

// The part an earlier run kept would be resumed, but the rest no longer fits: the part goes too.
TEST_F(SmallDriveDownloadTest, AKeptPartWhoseRestDoesNotFitGoesWithItsRecord) {
    // Every try breaks at the same place, so the retries run out and the part is kept. The later
    // reply carries the same ETag, so the part still belongs to the package offered.
    server_.Serve(kTarget, test_support::Always(test_support::BrokenAfter(
                               test_support::WholePackage(kPackage, {"ETag: " + kEtag}), kHalf)));
    EXPECT_THROW(Download(OnTheSmallDrive()), ConnectionError);
    ASSERT_EQ(Files(), kPartKept);

    // The record goes when the part is taken up; the part itself stays on the drive.
    driveSize_ = kHalf + kHalf + kReserve - 1;
    server_.Serve(kTarget, test_support::WithRanges(kPackage, kEtag));
    try {
        Download(OnTheSmallDrive());
        FAIL() << "no error";
    } catch (const NotEnoughSpaceError& error) {
        // The two figures differ by the one byte that the drive was made too small.
        EXPECT_THAT(error.Message(), HasSubstr("1114112 bytes needed, 1114111 bytes free"));
    }
    // No package was there before, so nothing at all may remain.
    EXPECT_THAT(Files(), testing::IsEmpty());
}

} // namespace
