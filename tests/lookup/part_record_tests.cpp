/*
 * Checks the small text record kept beside a partly downloaded package, and the decision whether
 * that part may be resumed. One valid record is the base of nearly everything: it is written to
 * lines and parsed back, damaged one line at a time to show that parsing then gives nothing, and
 * compared with an address, a part size and a time. A fit is reported as an empty text, a misfit
 * as the reason.
 */
#include "lookup/part_record.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Kept is less than total, so bytes remain to be fetched. The validator holds an equals sign on
// purpose: its line has two, and the value must run on past the second.
const PartRecord kRecord{.url = "http://127.0.0.1:47801/win32/TRVK-win32-nightly-r987.zip",
                         .validator = "\"r987=6291456\"",
                         .total = 6291456,
                         .kept = 4194304,
                         .started = 1717470000};

// Joins lines as they stand in the file, with CR and LF after each one, the last included.
std::string AsFile(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

TEST(PartRecordFile, HoldsOneNamedValueALine) {
    EXPECT_EQ(
        PartRecordLines(kRecord),
        (std::vector<std::string>{"Trolvik Auto Update: part of a download",
                                  "URL=http://127.0.0.1:47801/win32/TRVK-win32-nightly-r987.zip",
                                  "Validator=\"r987=6291456\"", "Total=6291456", "Kept=4194304",
                                  "Started=1717470000"}));
}

TEST(PartRecordFile, ReadsBackWhatWasWritten) {
    EXPECT_EQ(ParsePartRecord(AsFile(PartRecordLines(kRecord))), kRecord);
    // The second kind of validator, an HTTP date, brings spaces, a comma and colons, which must
    // survive the round trip too.
    PartRecord dated = kRecord;
    dated.validator = "Tue, 04 Jun 2024 03:00:00 GMT";
    EXPECT_EQ(ParsePartRecord(AsFile(PartRecordLines(dated))), dated);
}

struct DamagedRecordCase {
    const char* name;
    std::string text;
};

class DamagedRecordTest : public testing::TestWithParam<DamagedRecordCase> {};

TEST_P(DamagedRecordTest, IsNoRecord) {
    EXPECT_EQ(ParsePartRecord(GetParam().text), std::nullopt);
}

// Index 0 is the title, then come URL, Validator, Total, Kept and Started at 1 to 5. The index is
// not checked, so it must stay within these.
std::string WithLine(std::size_t index, const std::string& line) {
    std::vector<std::string> lines = PartRecordLines(kRecord);
    lines[index] = line;
    return AsFile(lines);
}

// The first two lines take 41 and 62 characters, so the cut at 120 falls inside the Validator
// line. LinesSwapped puts Kept where Total belongs, which shows that the order is fixed.
// 9223372036854775808 is one more than a signed 64-bit number can hold.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedRecordTest,
    testing::Values(DamagedRecordCase{"Empty", ""},
                    DamagedRecordCase{"OtherFirstLine", WithLine(0, "[Record]")},
                    DamagedRecordCase{"CutShort", AsFile(PartRecordLines(kRecord)).substr(0, 120)},
                    DamagedRecordCase{"LineWithoutValue", WithLine(3, "Total")},
                    DamagedRecordCase{"NumberWithSign", WithLine(4, "Kept=-1")},
                    DamagedRecordCase{"NumberTooLarge", WithLine(5, "Started=9223372036854775808")},
                    DamagedRecordCase{"LinesSwapped", WithLine(3, "Kept=4194304")},
                    DamagedRecordCase{"MoreAfterTheEnd",
                                      AsFile(PartRecordLines(kRecord)) + "Extra=1\r\n"}),
    test_support::CaseName());

// Holds what is found at the time of resuming: the address wanted, the real size of the part file
// and the clock in seconds. An empty mismatch means the download may go on.
struct FitCase {
    const char* name;
    std::string url;
    std::uint64_t partSize;
    std::int64_t now;
    std::string mismatch;
};

class RecordFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(RecordFitTest, ResumesOnlyTheSameDownloadWithinAWeek) {
    const FitCase& c = GetParam();
    EXPECT_EQ(PartRecordMismatch(kRecord, c.url, c.partSize, c.now), c.mismatch);
}

// The limit itself still fits: an age of 604800 seconds is accepted, 604801 is refused.
constexpr std::int64_t kWeek = 7 * 24 * 3600;

// Rows that expect a reason change one input and keep the others fitting, so the reason can only
// come from that input.
INSTANTIATE_TEST_SUITE_P(
    Parts, RecordFitTest,
    testing::Values(FitCase{"Fits", kRecord.url, kRecord.kept, kRecord.started + 60, ""},
                    FitCase{"SevenDaysOld", kRecord.url, kRecord.kept, kRecord.started + kWeek, ""},
                    FitCase{"OlderThanSevenDays", kRecord.url, kRecord.kept,
                            kRecord.started + kWeek + 1, "it is older than 7 days"},
                    FitCase{"AnotherAddress",
                            "http://127.0.0.1:47801/win32/TRVK-win32-nightly-r988.zip",
                            kRecord.kept, kRecord.started, "it was fetched from another address"},
                    FitCase{"PartLongerThanRecorded", kRecord.url, kRecord.kept + 1,
                            kRecord.started, "the part file does not have the length recorded"},
                    FitCase{"PartEmpty", kRecord.url, 0, kRecord.started,
                            "the part file does not have the length recorded"},
                    FitCase{"StartedASecondAhead", kRecord.url, kRecord.kept, kRecord.started - 1,
                            "its start time lies in the future"}),
    test_support::CaseName());

// The record is a file anyone can edit; its validator goes into the If-Range header line.
class RecordValidatorTest : public testing::TestWithParam<std::string> {};

TEST_P(RecordValidatorTest, ThatIfRangeMayNotNameIsNoMatch) {
    PartRecord record = kRecord;
    // Address, size and time are those of the record itself, which leaves the validator as the
    // only cause of a mismatch.
    record.validator = GetParam();
    EXPECT_EQ(PartRecordMismatch(record, kRecord.url, kRecord.kept, kRecord.started),
              "its validator is neither a strong ETag nor an HTTP date");
}

// If-Range takes a strong ETag or a date in the fixed HTTP form. The first value carries a
// carriage return that would break the header line; others have a weak tag, missing or inner
// quotes, a trailing control character, or an hour of one digit.
INSTANTIATE_TEST_SUITE_P(Validators, RecordValidatorTest,
                         testing::Values("\"r987\"\rRange: bytes=0-", "\"r987\"\x7f", "W/\"r987\"",
                                         "r987", "\"r9\"87\"", "Tue, 04 Jun 2024 03:00:00 GMT\t",
                                         "Tue, 04 Jun 2024 3:00:00 GMT"));

TEST(RecordFit, NeedsAValidatorAndAPartShorterThanThePackage) {
    PartRecord record = kRecord;
    // An empty validator has a reason of its own, apart from the one for a malformed validator.
    record.validator.clear();
    EXPECT_EQ(PartRecordMismatch(record, kRecord.url, kRecord.kept, kRecord.started),
              "the server gave nothing to recognise the package by");
    // Starts again from the valid record, since the validator was just cleared. Kept and the file
    // size then agree, yet the part is refused: at 6291456 of 6291456 bytes nothing is left to ask
    // for.
    record = kRecord;
    record.kept = record.total;
    EXPECT_EQ(PartRecordMismatch(record, kRecord.url, record.total, kRecord.started),
              "the part file does not have the length recorded");
}

} // namespace
