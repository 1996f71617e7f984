#include "lookup/drive_room.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1024} * 1024;
constexpr std::uint64_t kGiB = kMiB * 1024;

struct MessageCase {
    const char* name;
    std::uint64_t needed;
    std::uint64_t freeBytes;
    bool atLeast;
    const char* figures; // the text after the package's name
};

void PrintTo(const MessageCase& row, std::ostream* out) {
    *out << row.name;
}

class SpaceMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(SpaceMessageTest, GivesBothFiguresInTheUnitOfTheLarger) {
    const MessageCase& row = GetParam();
    EXPECT_EQ(NotEnoughSpaceMessage("C:", "download TRVK-win32-nightly-r120.zip", row.needed,
                                    row.freeBytes, row.atLeast),
              std::string("Not enough free space on drive C: to download "
                          "TRVK-win32-nightly-r120.zip: ") +
                  row.figures);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, SpaceMessageTest,
    testing::Values(MessageCase{"Gigabytes", kGiB * 12 / 10, kGiB * 8 / 10, false,
                                "1.2 GB needed, 0.8 GB free"},
                    MessageCase{"FreeInTheNeedsUnit", 300 * kMiB, 3 * kMiB / 10, false,
                                "300.0 MB needed, 0.3 MB free"},
                    MessageCase{"Kilobytes", 600 * 1024, 0, false, "600.0 KB needed, 0.0 KB free"},
                    MessageCase{"AnnouncedLengthOf2To62", (std::uint64_t{1} << 62U) + 256 * kMiB,
                                10 * kGiB, false, "4.0 EB needed, 0.0 EB free"},
                    MessageCase{"OnlyAMinimumKnown", 320 * kMiB, 319 * kMiB, true,
                                "more than 320.0 MB needed, 319.0 MB free"},
                    MessageCase{"BytesWhereTheRoundedFiguresMatch", 300 * kMiB + 10, 300 * kMiB,
                                false, "314572810 bytes needed, 314572800 bytes free"}),
    test_support::CaseName());

TEST(RequireRoom, FailsOnlyWhenTheNeedIsLargerThanTheRoom) {
    const platform::DriveSpace space{.drive = "\\\\server\\share", .freeBytes = 100 * kMiB};
    EXPECT_NO_THROW(RequireRoom(space, "unpack x.zip", 100 * kMiB));
    try {
        RequireRoom(space, "unpack x.zip", 100 * kMiB + 1);
        FAIL() << "no error";
    } catch (const NotEnoughSpaceError& error) {
        EXPECT_EQ(error.Message(), "Not enough free space on drive \\\\server\\share to unpack "
                                   "x.zip: 104857601 bytes needed, 104857600 bytes free");
    }
}

// A drive of a fixed size that the download fills, and that other programs may fill too.
class SmallDrive {
public:
    explicit SmallDrive(std::uint64_t size) : free_(size) {}

    [[nodiscard]] FreeSpaceReader Reader() {
        return [this](const std::string& folder) {
            EXPECT_EQ(folder, "E:\\Trolvik\\AutoUpdateCache\\LastNightly");
            return platform::DriveSpace{.drive = "E:", .freeBytes = free_};
        };
    }
    void Fill(std::uint64_t bytes) { free_ -= bytes; }
    [[nodiscard]] std::uint64_t Free() const { return free_; }

private:
    std::uint64_t free_;
};

class DownloadRoomTest : public testing::Test {
protected:
    static constexpr std::uint64_t kReserve = 256 * kMiB;

    // Writes count bytes at a time until the room refuses; what the drive had left then.
    std::uint64_t WriteUntilRefused(std::uint64_t count, std::uint64_t& held,
                                    std::optional<std::uint64_t> total, std::string& message) {
        try {
            for (;;) {
                room_.RequireRoomToWrite(count, held, total);
                drive_.Fill(count);
                held += count;
            }
        } catch (const NotEnoughSpaceError& error) {
            message = error.Message();
        }
        return drive_.Free();
    }

    SmallDrive drive_{300 * kMiB};
    DownloadRoom room_{"E:\\Trolvik\\AutoUpdateCache\\LastNightly", "TRVK-win32-nightly-r5.zip",
                       drive_.Reader(), kReserve};
};

TEST_F(DownloadRoomTest, AnAnnouncedLengthMustLeaveTheReserveCountingWhatIsHeldAlready) {
    EXPECT_NO_THROW(room_.RequireRoomForPackage(44 * kMiB, 0));
    try {
        room_.RequireRoomForPackage(45 * kMiB, 0);
        FAIL() << "no error";
    } catch (const NotEnoughSpaceError& error) {
        EXPECT_EQ(error.Message(), "Not enough free space on drive E: to download "
                                   "TRVK-win32-nightly-r5.zip: 301.0 MB needed, 300.0 MB free");
    }
    // 20 MB of the package are on the drive already, kept by an earlier run.
    drive_.Fill(20 * kMiB);
    EXPECT_NO_THROW(room_.RequireRoomForPackage(44 * kMiB, 20 * kMiB));
    EXPECT_THROW(room_.RequireRoomForPackage(45 * kMiB, 20 * kMiB), NotEnoughSpaceError);
    EXPECT_THROW(room_.RequireRoomForPackage(std::uint64_t{1} << 62U, 0), NotEnoughSpaceError);
    EXPECT_THROW(room_.RequireRoomForPackage(UINT64_MAX, 0), NotEnoughSpaceError);
}

TEST_F(DownloadRoomTest, AnEndlessBodyStopsBeforeTheReserveIsTouched) {
    std::uint64_t held = 0;
    std::string message;
    const std::uint64_t left = WriteUntilRefused(64 * 1024, held, std::nullopt, message);
    EXPECT_GE(left, kReserve);
    EXPECT_LT(left, kReserve + 64 * 1024);
    EXPECT_EQ(message, "Not enough free space on drive E: to download TRVK-win32-nightly-r5.zip: "
                       "more than 300.1 MB needed, 300.0 MB free");
}

TEST_F(DownloadRoomTest, ADriveThatOthersFillMeanwhileIsNoticedInTime) {
    room_.RequireRoomForPackage(40 * kMiB, 0);
    drive_.Fill(40 * kMiB); // another program
    std::uint64_t held = 0;
    std::string message;
    const std::uint64_t left = WriteUntilRefused(64 * 1024, held, 40 * kMiB, message);
    // Between two looks at the drive the download writes a few megabytes at the most.
    EXPECT_GE(left, kReserve - 8 * kMiB);
    EXPECT_LT(held, 40 * kMiB);
    EXPECT_EQ(message, "Not enough free space on drive E: to download TRVK-win32-nightly-r5.zip: "
                       "296.0 MB needed, 260.0 MB free");
}

} // namespace
