// Downloads that an earlier run left unfinished: the next download of the same package asks only
// for the rest of the part kept, unless the part or its record no longer fits.
#include "lookup/network_error.h"
#include "lookup/part_record.h"
#include "lookup/transfer_progress.h"
#include "tests/lookup/download_test.h"
#include "tests/support/case_name.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using test_support::Always;
using test_support::BrokenAfter;
using test_support::Handler;
using test_support::ReadFileBytes;
using test_support::Reply;
using test_support::WholePackage;
using test_support::WithRanges;
using test_support::WriteFileBytes;

// Each test plays two runs against one server: LeaveAPart is the first and has to come first, then
// the test sets new answers and downloads again. The server, the package path and the notes come
// from DownloadTest and are shared by both runs.
class KeptPartTest : public DownloadTest {
protected:
    // A download of which every attempt breaks, leaving its first half with a record.
    void LeaveAPart() {
        // The first answer breaks after half of the package. The answers to the retries break
        // before they bring a byte, so the part stays at exactly kHalf however many attempts are
        // made.
        server_.Serve(kTarget,
                      test_support::InTurn(
                          {Always(BrokenAfter(WholePackage(kPackage, {"ETag: " + kEtag}), kHalf)),
                           test_support::WithRangesBrokenAfter(kPackage, kEtag, 0)}));
        EXPECT_THROW(Download(QuickRetries()), ConnectionError);
        ASSERT_EQ(Files(), kPartKept);
        // The server's list of requests goes on through both runs, so the number made so far marks
        // where the second begins. The notes are simply cleared, and the tests then see those of
        // the second run alone.
        firstRequestOfTheNextRun_ = server_.Requests().size();
        notes_.clear();
    }

    // The endings are added to the whole file name and do not replace its own: for a package a.zip
    // the part is a.zip.part.zip and the record a.zip.part.txt.
    [[nodiscard]] std::string KeptPart() const { return package_ + ".part.zip"; }
    [[nodiscard]] std::string Record() const { return package_ + ".part.txt"; }

    // A record that cannot be parsed comes back as an empty one, so a test then fails on a field
    // that differs instead of reading an optional without a value.
    [[nodiscard]] PartRecord ReadRecord() const {
        const std::optional<PartRecord> record = ParsePartRecord(ReadFileBytes(Record()));
        return record.value_or(PartRecord{});
    }

    // Where each request since LeaveAPart asked the package to begin, -1 for all of it.
    [[nodiscard]] std::vector<long long> RangesOfTheNextRun() const {
        // Drops the entries of the first run. If that run made three requests and the whole list
        // is -1, 524288, 524288, 524288, the result is the last entry alone.
        const std::vector<long long> ranges = RequestedRanges();
        return {ranges.begin() + static_cast<std::ptrdiff_t>(firstRequestOfTheNextRun_),
                ranges.end()};
    }

    std::size_t firstRequestOfTheNextRun_ = 0;
};

TEST_F(KeptPartTest, TheNextDownloadFetchesOnlyTheRest) {
    LeaveAPart();
    // Read before the second download, which deletes the record once the package is complete.
    const PartRecord record = ReadRecord();
    EXPECT_EQ(record.url, server_.Url(kTarget));
    EXPECT_EQ(record.validator, kEtag);
    EXPECT_EQ(record.total, kSize);
    EXPECT_EQ(record.kept, static_cast<std::uint64_t>(kHalf));
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print half a megabyte of package bytes
    // on a failure.
    EXPECT_TRUE(ReadFileBytes(KeptPart()) == kPackage.substr(0, kHalf));

    server_.Serve(kTarget, WithRanges(kPackage, kEtag));
    TransferProgress progress;
    Download(QuickRetries(), &progress);

    EXPECT_EQ(RangesOfTheNextRun(), std::vector<long long>{kHalf});
    EXPECT_THAT(notes_, testing::ElementsAre("Resuming download at byte 524288"));
    EXPECT_EQ(Files(), kPackageOnly);
    EXPECT_TRUE(ReadFileBytes(package_) == kPackage) << "other bytes";
    // The bytes received include the part kept from the first run, while those that arrived count
    // only this run: 1048576 against 1048576 - 524288 = 524288.
    EXPECT_EQ(progress.Read().received, kSize);
    EXPECT_EQ(progress.Read().arrived, kSize - kHalf);
}

TEST_F(KeptPartTest, AFailureBeforeTheBodyKeepsThePartAsItWas) {
    LeaveAPart();
    // The copy has to be taken before the failing run, since only the comparison with it can show
    // that this run did not rewrite the record.
    const PartRecord before = ReadRecord();
    server_.Serve(kTarget, Always(Reply::Raw("HTTP/1.1 503 Service Unavailable\r\n\r\n")));

    EXPECT_THROW(Download(QuickRetries()), HttpStatusError);

    EXPECT_EQ(Files(), kPartKept);
    EXPECT_EQ(ReadRecord(), before);
}

TEST_F(KeptPartTest, CancelDeletesThePartAndItsRecord) {
    LeaveAPart();
    server_.Serve(kTarget, Always(Reply::Silent()));
    TransferProgress progress;
    // Cancelled before the download starts, and the server stays silent, so no answer can end the
    // run first. Unlike a failure, which keeps the part for the next run, a cancel leaves no file
    // behind.
    progress.Cancel();

    EXPECT_THROW(Download(QuickRetries(), &progress), TransferCancelled);

    EXPECT_TRUE(Files().empty());
}

// A part that no longer fits goes, and the download starts over from the first byte.
class KeptPartMismatchTest;

// One way in which part and package stop fitting together. The answers and the ranges belong
// together: each row lists one answer for each request it expects, and -1 stands for a request for
// the whole package.
struct MismatchCase {
    const char* name;
    std::function<void(KeptPartMismatchTest&)> change; // what happened between the two runs
    std::vector<Handler> answers;                      // of the server in the second run
    std::vector<long long> ranges;                     // asked for in the second run
    std::string installed;
    // Only the reason, without the words that the test puts in front of it.
    std::string note;
};

void PrintTo(const MismatchCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture already is a googletest test through its base, so it takes only the parameter
// interface; TestWithParam would bring in a second test base. The helpers are public because the
// lambdas of the table call them from outside the class, where the protected members of
// KeptPartTest are out of reach.
class KeptPartMismatchTest : public KeptPartTest, public testing::WithParamInterface<MismatchCase> {
public:
    // Writes back the record the first run left with just one thing changed, so the remaining
    // fields still fit and the reason in the note can only come from the change.
    void ChangeRecord(const std::function<void(PartRecord&)>& change) {
        PartRecord record = ReadRecord();
        change(record);
        WriteFileBytes(Record(), test_support::CrLfLines(PartRecordLines(record)));
    }
    // Leaves the record alone, so it still gives the old length of 524288 bytes.
    void ChangePart(const std::string& bytes) { WriteFileBytes(KeptPart(), bytes); }
    void RemoveRecord() { std::filesystem::remove(Record()); }
    // A single line with the right length, but without the other fields a record needs to be read.
    void DamageRecord() { WriteFileBytes(Record(), "Kept=524288\r\n"); }
};

TEST_P(KeptPartMismatchTest, IsDiscardedAndTheDownloadStartsOver) {
    const MismatchCase& c = GetParam();
    LeaveAPart();
    // The change must come after the first run has written its files and before the second one
    // looks at them.
    c.change(*this);
    server_.Serve(kTarget, test_support::InTurn(c.answers));

    Download(QuickRetries());

    // The ranges show when the misfit was noticed: a list that begins with -1 means the part was
    // given up before anything was asked of the server.
    EXPECT_EQ(RangesOfTheNextRun(), c.ranges);
    EXPECT_EQ(Files(), kPackageOnly);
    EXPECT_TRUE(ReadFileBytes(package_) == c.installed) << "other bytes";
    EXPECT_THAT(notes_, testing::ElementsAre("Kept part of the download discarded: " + c.note));
}

// For the rows in which the files stay as they were and the server has changed instead.
void Unchanged(KeptPartMismatchTest& /*test*/) {
}

// In the rows that change a file, the misfit is found locally and one request for everything is
// enough. In the three that leave the files unchanged, the first request asks for the rest from
// kHalf. If the answer is the whole new package it is used at once; otherwise a second request
// starts from the first byte. In the last row the server still sends the old ETag, so only the
// total of 1048909 bytes against the recorded 1048576 gives the new package away.
INSTANTIATE_TEST_SUITE_P(
    Parts, KeptPartMismatchTest,
    testing::Values(
        MismatchCase{"FetchedFromAnotherAddress",
                     [](KeptPartMismatchTest& test) {
                         test.ChangeRecord([](PartRecord& record) { record.url += "?mirror"; });
                     },
                     {WithRanges(kPackage, kEtag)},
                     {-1},
                     kPackage,
                     "it was fetched from another address"},
        MismatchCase{"OlderThanSevenDays",
                     [](KeptPartMismatchTest& test) {
                         // Eight days are 691200 seconds, a full day past the limit of seven, so
                         // the time the test itself takes makes no difference.
                         test.ChangeRecord(
                             [](PartRecord& record) { record.started -= 8 * 24 * 3600; });
                     },
                     {WithRanges(kPackage, kEtag)},
                     {-1},
                     kPackage,
                     "it is older than 7 days"},
        // Nothing of an edited record reaches the request: no header line of its own.
        MismatchCase{"ValidatorEditedToAddAHeaderLine",
                     [](KeptPartMismatchTest& test) {
                         // The lone carriage return stays inside the validator when the record is
                         // read back, and the value is then refused as a whole, so the request
                         // goes out without it and asks for the full package.
                         test.ChangeRecord(
                             [](PartRecord& record) { record.validator += "\rRange: bytes=0-"; });
                     },
                     {WithRanges(kPackage, kEtag)},
                     {-1},
                     kPackage,
                     "its validator is neither a strong ETag nor an HTTP date"},
        MismatchCase{"StartedInTheFuture",
                     [](KeptPartMismatchTest& test) {
                         // An hour ahead is far more than the test takes, so the start still lies
                         // in the future when the second run checks it.
                         test.ChangeRecord([](PartRecord& record) { record.started += 3600; });
                     },
                     {WithRanges(kPackage, kEtag)},
                     {-1},
                     kPackage,
                     "its start time lies in the future"},
        MismatchCase{"PartChangedSinceTheRecord",
                     [](KeptPartMismatchTest& test) { test.ChangePart(kPackage.substr(0, 10)); },
                     {WithRanges(kPackage, kEtag)},
                     {-1},
                     kPackage,
                     "the part file does not have the length recorded"},
        MismatchCase{"RecordMissing",
                     [](KeptPartMismatchTest& test) { test.RemoveRecord(); },
                     {WithRanges(kPackage, kEtag)},
                     {-1},
                     kPackage,
                     "its record is missing"},
        MismatchCase{"RecordDamaged",
                     [](KeptPartMismatchTest& test) { test.DamageRecord(); },
                     {WithRanges(kPackage, kEtag)},
                     {-1},
                     kPackage,
                     "its record cannot be read"},
        // The server has another package by that name now.
        MismatchCase{"PackageChangedAndSentWhole",
                     Unchanged,
                     {WithRanges(kNewPackage, kNewEtag)},
                     {kHalf},
                     kNewPackage,
                     "the server sent the whole package"},
        MismatchCase{"PackageChangedAndRefused",
                     Unchanged,
                     {Always(Reply::Raw("HTTP/1.1 412 Precondition Failed\r\n\r\n")),
                      WithRanges(kNewPackage, kNewEtag)},
                     {kHalf, -1},
                     kNewPackage,
                     "The package on the server has changed since the download began (HTTP/1.1 "
                     "412 Precondition Failed)"},
        MismatchCase{"PackageOfAnotherLength",
                     Unchanged,
                     {Always(test_support::RestOfPackage(kNewPackage, kHalf, {"ETag: " + kEtag})),
                      WithRanges(kNewPackage, kNewEtag)},
                     {kHalf, -1},
                     kNewPackage,
                     "The server's answer does not continue the download at byte 524288 of "
                     "1048576: Content-Range \"bytes 524288-1048908/1048909\""}),
    test_support::CaseName());

} // namespace
