/*
 * Lays out small zip archives in memory, plans how a new package can be put together from cached
 * packages and byte ranges of the server, and carries the plan out to see whether it gives the new
 * package byte for byte. Described and Cached turn an archive into the planner's two kinds of
 * input, and PlanDelta answers with a plan or with the reason for a whole download. Rebuilt then
 * follows the plan's steps. A step names its cached package by index, so the archives given to
 * Rebuilt must stand in the order in which PlanDelta got them.
 */
#include "lookup/delta_plan.h"

#include "lookup/package_rebuild.h"
#include "lookup/zip_archive_check.h"
#include "tests/support/case_name.h"
#include "tests/support/laid_out_zip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::Descriptor;
using test_support::LaidOutEntry;
using test_support::LaidOutZip;
using test_support::MakeLaidOutZip;
using testing::ElementsAre;
using testing::HasSubstr;

// Requests and parts that cost nothing and a plan that is never given up: every entry that may
// be reused is.
const DeltaLimits kEveryReuse{.requests = {.bytesPerRoundTrip = 0, .bytesPerPart = 0},
                              .wholeDownloadShare = 1.0};

std::string Bytes(char fill, std::size_t count) {
    return std::string(count, fill);
}

// The tail begins at the directory, as if the answer for the end of the package had brought the
// directory and nothing of the entries. Tests that need another tail change tailOffset afterwards.
NewPackage Described(const LaidOutZip& zip) {
    return {.size = zip.bytes.size(),
            .directoryOffset = zip.directoryOffset,
            .entries = zip.entries,
            .tailOffset = zip.directoryOffset};
}

// PlanDelta gets this description and not the file, so whatever it has to know of the local
// headers in the cache must be read here, while the bytes are at hand.
CachedPackage Cached(const LaidOutZip& zip) {
    StringArchiveBytes file(zip.bytes);
    return DescribeCachedPackage(file, zip.entries);
}

// The new package written as the plan's steps say, from the cached files and the server's bytes;
// every byte taken from the server must lie in a range fetched or in the tail.
std::string Rebuilt(const DeltaPlan& plan, const std::string& server,
                    const std::vector<const LaidOutZip*>& cached) {
    std::string rebuilt;
    // The tail is no part of the plan's fetches, since the planner is told that it has already
    // arrived; it still counts as bytes of the server.
    std::vector<ByteRange> fromServer = plan.fetches;
    fromServer.push_back(plan.tail);
    for (const RebuildStep& step : RebuildOrder(plan)) {
        // Each step must begin where the one before ended, so the steps leave no gap, do not
        // overlap and come in the order of the file.
        EXPECT_EQ(step.target.offset, rebuilt.size());
        if (step.from == RebuildStep::From::Cache) {
            rebuilt += cached.at(step.source)->bytes.substr(step.sourceOffset, step.target.length);
        } else {
            // Contains compares whole elements: the target must equal one of the fetched ranges or
            // the tail, so a step that takes only a piece of a range fails here.
            EXPECT_THAT(fromServer, testing::Contains(step.target));
            rebuilt += server.substr(step.target.offset, step.target.length);
        }
    }
    return rebuilt;
}

struct Pair {
    LaidOutZip cached;
    LaidOutZip next;
};

// With a single cached package every copy has source 0, and Rebuilt needs a list of just that
// archive.
DeltaDecision PlanOne(const Pair& pair, const DeltaLimits& limits = kEveryReuse) {
    const std::vector<CachedPackage> cached{Cached(pair.cached)};
    return PlanDelta(Described(pair.next), cached, limits);
}

const std::string kGameData = Bytes('g', 4000);
const std::string kMapData = Bytes('m', 3000);

// The entry "game.dat" as the cached package and the new one hold it.
struct MatchCase {
    const char* name;
    LaidOutEntry cached;
    LaidOutEntry next;
    // Whether the data of game.dat is to be copied. If it is not, no plan is expected at all,
    // because the other entry of the pair has changed as well.
    bool reused;
};

void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << c.name;
}

class EntryMatchTest : public testing::TestWithParam<MatchCase> {};

// The entry changes.log differs in its content but not in its length (r987 and r988), so it is
// always fetched and game.dat begins at the same offset in both archives. Whether there is a plan
// therefore depends on game.dat alone.
TEST_P(EntryMatchTest, ReusesOnlyTheSamePackedDataWhoseRoomIsKnown) {
    const LaidOutEntry changes{.name = "changes.log", .packed = "r988"};
    const LaidOutEntry oldChanges{.name = "changes.log", .packed = "r987"};
    const Pair pair{MakeLaidOutZip({oldChanges, GetParam().cached}),
                    MakeLaidOutZip({changes, GetParam().next})};
    const DeltaDecision decision = PlanOne(pair);
    if (!GetParam().reused) {
        EXPECT_FALSE(decision.plan);
        EXPECT_THAT(decision.whyWhole, HasSubstr("no cached package"));
        return;
    }
    ASSERT_TRUE(decision.plan) << decision.whyWhole;
    const DeltaPlan& plan = *decision.plan;
    EXPECT_EQ(plan.reusedEntries, 1U);
    EXPECT_EQ(plan.fetchedEntries, 1U);
    // Only the packed data is copied. The local header comes from the server even for a reused
    // entry, which is why a changed time does not prevent the reuse.
    EXPECT_EQ(plan.CopiedBytes(), GetParam().next.packed.size());
    // Fetched bytes include the tail, so together with the copies they cover the package once,
    // with nothing left out or counted twice.
    EXPECT_EQ(plan.FetchedBytes() + plan.CopiedBytes(), pair.next.bytes.size());
    const std::string rebuilt = Rebuilt(plan, pair.next.bytes, {&pair.cached});
    EXPECT_EQ(rebuilt, pair.next.bytes);
    StringArchiveBytes archive(rebuilt);
    EXPECT_EQ(RebuiltHeadersDefect(archive, plan), "");
}

constexpr std::uint16_t kEncrypted = 1;
constexpr std::uint16_t kUtf8Name = 1U << 11U;
// An extra field of nine bytes: two for the tag, two for the length 5 with the low byte first, and
// five of data. The count is passed to the constructor because the zero byte would otherwise end
// the string.
const std::string kTimeExtra = std::string("UT\x05\x00\x01", 5) + "1234";

// The directory gives the place of each local header and the size of the packed data, but not the
// length of the local header. Without a descriptor the data ends where the room ends, so its start
// follows: with the extra field the room is 4047 bytes, and 4047 - 4000 leaves a header of 47.
// With a descriptor of 16 bytes 63 bytes are left over, and the directory does not say how they
// are shared out before and after the data.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryMatchTest,
    testing::Values(
        MatchCase{"Same",
                  {.name = "game.dat", .packed = kGameData},
                  {.name = "game.dat", .packed = kGameData},
                  true},
        // Only the local header, which is fetched, holds the time.
        MatchCase{"OtherTime",
                  {.name = "game.dat", .packed = kGameData, .dosTime = 1},
                  {.name = "game.dat", .packed = kGameData, .dosTime = 2},
                  true},
        MatchCase{"OtherContent",
                  {.name = "game.dat", .packed = kGameData},
                  {.name = "game.dat", .packed = Bytes('h', 4000)},
                  false},
        MatchCase{"OtherName",
                  {.name = "game.dat", .packed = kGameData},
                  {.name = "Game.dat", .packed = kGameData},
                  false},
        MatchCase{"OtherFlags",
                  {.name = "game.dat", .packed = kGameData},
                  {.name = "game.dat", .packed = kGameData, .flags = kUtf8Name},
                  false},
        MatchCase{"Encrypted",
                  {.name = "game.dat", .packed = kGameData, .flags = kEncrypted},
                  {.name = "game.dat", .packed = kGameData, .flags = kEncrypted},
                  false},
        MatchCase{"SameLocalExtra",
                  {.name = "game.dat", .packed = kGameData, .localExtra = kTimeExtra},
                  {.name = "game.dat", .packed = kGameData, .localExtra = kTimeExtra},
                  true},
        // Without a descriptor the header fills the room before the data.
        MatchCase{"LocalExtraOfAnotherLength",
                  {.name = "game.dat", .packed = kGameData},
                  {.name = "game.dat", .packed = kGameData, .localExtra = kTimeExtra},
                  true},
        MatchCase{"Descriptors",
                  {.name = "game.dat",
                   .packed = kGameData,
                   .localExtra = kTimeExtra,
                   .descriptor = Descriptor::WithSignature},
                  {.name = "game.dat",
                   .packed = kGameData,
                   .localExtra = kTimeExtra,
                   .descriptor = Descriptor::WithSignature},
                  true},
        MatchCase{
            "DescriptorsWithoutSignature",
            {.name = "game.dat", .packed = kGameData, .descriptor = Descriptor::WithoutSignature},
            {.name = "game.dat", .packed = kGameData, .descriptor = Descriptor::WithoutSignature},
            true},
        // A header of another length before a descriptor leaves the data's place unknown.
        MatchCase{
            "DescriptorAfterALocalExtraOfAnotherLength",
            {.name = "game.dat", .packed = kGameData, .descriptor = Descriptor::WithSignature},
            {.name = "game.dat",
             .packed = kGameData,
             .localExtra = kTimeExtra,
             .descriptor = Descriptor::WithSignature},
            false}),
    test_support::CaseName());

// The older package could give game.dat and map.dat, 4000 + 3000 bytes, and the newer one
// music.ogg and map.dat, 5000 + 3000 bytes. The newer one also has a game.dat, but with other
// content, so the older one is still needed for that entry.
TEST(DeltaPlanTest, TakesEachEntryFromTheCachedPackageThatGivesTheMost) {
    const LaidOutEntry game{.name = "game.dat", .packed = kGameData};
    const LaidOutEntry map{.name = "map.dat", .packed = kMapData};
    const LaidOutEntry music{.name = "music.ogg", .packed = Bytes('o', 5000)};
    const LaidOutZip older = MakeLaidOutZip({game, map});
    const LaidOutZip newer =
        MakeLaidOutZip({music, {.name = "game.dat", .packed = "changed"}, map});
    const LaidOutZip next =
        MakeLaidOutZip({game, {.name = "new.txt", .packed = "new"}, map, music});
    const std::vector<CachedPackage> cached{Cached(older), Cached(newer)};

    const DeltaDecision decision = PlanDelta(Described(next), cached, kEveryReuse);

    ASSERT_TRUE(decision.plan) << decision.whyWhole;
    const DeltaPlan& plan = *decision.plan;
    // The newer package gives more bytes, so map.dat, which both hold, comes from it.
    ASSERT_EQ(plan.copies.size(), 3U);
    // Copies stand in the order of the new package: game.dat from the older package, then map.dat
    // and music.ogg from the newer.
    EXPECT_EQ(plan.copies[0].source, 0U);
    EXPECT_EQ(plan.copies[1].source, 1U);
    EXPECT_EQ(plan.copies[2].source, 1U);
    EXPECT_THAT(plan.reusedPerSource, ElementsAre(1U, 2U));
    EXPECT_EQ(plan.fetchedEntries, 1U);
    EXPECT_EQ(Rebuilt(plan, next.bytes, {&older, &newer}), next.bytes);
}

TEST(DeltaPlanTest, FetchesTheSmallEntriesBetweenWhenAnotherRangeCostsMore) {
    // Small unchanged entries between changed ones: asking around each costs a range more.
    std::vector<LaidOutEntry> cachedEntries;
    std::vector<LaidOutEntry> nextEntries;
    for (char name = 'a'; name <= 'h'; ++name) {
        // The code of 'a' is 97, so a, c, e and g get 200 bytes and b, d, f and h get 20000.
        const std::string packed = Bytes(name, name % 2 == 0 ? 20000 : 200);
        // Both archives hold the same data, so every entry could be reused and only the cost of
        // the requests decides.
        cachedEntries.push_back({.name = std::string(1, name), .packed = packed});
        nextEntries.push_back({.name = std::string(1, name), .packed = packed});
    }
    const Pair pair{MakeLaidOutZip(cachedEntries), MakeLaidOutZip(nextEntries)};
    const DeltaLimits limits{
        .requests = {.bytesPerRoundTrip = 5000, .bytesPerPart = 100, .maxRangesPerRequest = 2},
        .wholeDownloadShare = 1.0};

    const DeltaDecision decision = PlanOne(pair, limits);

    ASSERT_TRUE(decision.plan) << decision.whyWhole;
    const DeltaPlan& plan = *decision.plan;
    EXPECT_EQ(plan.reusedEntries, 4U); // b, d, f, h: the large ones
    // One range runs from each small entry through the local header of the large one after it: a
    // with the header of b, c with that of d, and so on. Reusing c would save 200 bytes but split
    // its range in two, at 100 bytes for the further part and 5000 for each further request. At
    // two ranges a request, four ranges make two requests.
    EXPECT_EQ(plan.fetches.size(), 4U);
    EXPECT_EQ(plan.requests.size(), 2U);
    EXPECT_EQ(Rebuilt(plan, pair.next.bytes, {&pair.cached}), pair.next.bytes);
}

TEST(DeltaPlanTest, TakesNothingFromTheCacheThatTheEndAlreadyBrought) {
    const LaidOutEntry game{.name = "game.dat", .packed = kGameData};
    const LaidOutEntry map{.name = "map.dat", .packed = kMapData};
    const Pair pair{MakeLaidOutZip({game, map}), MakeLaidOutZip({game, map})};
    NewPackage package = Described(pair.next);
    // The answer for the end reached 1000 bytes into map.dat's data.
    package.tailOffset = pair.next.directoryOffset - 1000;
    const std::vector<CachedPackage> cached{Cached(pair.cached)};

    const DeltaDecision decision = PlanDelta(package, cached, kEveryReuse);

    ASSERT_TRUE(decision.plan) << decision.whyWhole;
    const DeltaPlan& plan = *decision.plan;
    ASSERT_EQ(plan.copies.size(), 2U);
    // The data of map.dat ends at the directory, so the tail already holds its last 1000 bytes and
    // 3000 - 1000 are left to copy.
    EXPECT_EQ(plan.copies[1].target.length, 2000U);
    EXPECT_EQ(plan.tail,
              (ByteRange{package.tailOffset, pair.next.bytes.size() - package.tailOffset}));
    EXPECT_EQ(Rebuilt(plan, pair.next.bytes, {&pair.cached}), pair.next.bytes);
}

TEST(DeltaPlanTest, GivesUpAPlanThatCostsMoreThanTheShareOfTheWholePackage) {
    const LaidOutEntry map{.name = "map.dat", .packed = kMapData};
    const Pair pair{MakeLaidOutZip({map}),
                    MakeLaidOutZip({map, {.name = "game.dat", .packed = kGameData}})};
    // 3000 bytes of more than 7000 reused: more than half is fetched.
    const DeltaDecision decision =
        PlanOne(pair, {.requests = kEveryReuse.requests, .wholeDownloadShare = 0.5});
    // At least the 4000 bytes of game.dat must be fetched, out of a package of little more than
    // 7000, which is over the share of 0.5.
    EXPECT_FALSE(decision.plan);
    EXPECT_THAT(decision.whyWhole, HasSubstr("% of the package, more than 50 %"));
    // Each request costs as much as its bytes.
    const DeltaDecision costly =
        PlanOne(pair, {.requests = {.bytesPerRoundTrip = 8000, .bytesPerPart = 0},
                       .wholeDownloadShare = 1.0});
    // A single round trip counts as 8000 bytes, more than the whole package, so the plan is given
    // up even at a share of 1.0.
    EXPECT_FALSE(costly.plan);
}

TEST(DeltaPlanTest, ReusesNoEntryWhoseRoomTheDirectoryLeavesInDoubt) {
    const LaidOutEntry game{.name = "game.dat", .packed = kGameData};
    const LaidOutEntry map{.name = "map.dat", .packed = kMapData};
    const Pair pair{MakeLaidOutZip({game, map}), MakeLaidOutZip({game, map})};
    // Both entries are put in doubt in each package, since one entry that can still be reused
    // would be enough for a plan under these limits.
    NewPackage twoAtOnePlace = Described(pair.next);
    twoAtOnePlace.entries[1].localHeaderOffset = 0;
    NewPackage pastTheDirectory = Described(pair.next);
    pastTheDirectory.entries[0].localHeaderOffset = pair.next.directoryOffset + 1;
    pastTheDirectory.entries[1].localHeaderOffset = pair.next.directoryOffset + 1;
    const std::vector<CachedPackage> cached{Cached(pair.cached)};

    for (const NewPackage& package : {twoAtOnePlace, pastTheDirectory}) {
        EXPECT_FALSE(PlanDelta(package, cached, kEveryReuse).plan);
    }
    NewPackage tooLarge = Described(pair.next);
    // A tail that begins after the end of the package contradicts its size, which is reported as a
    // reason of its own.
    tooLarge.tailOffset = tooLarge.size + 1;
    EXPECT_THAT(PlanDelta(tooLarge, cached, kEveryReuse).whyWhole, HasSubstr("does not agree"));
}

TEST(DeltaPlanTest, CopiesNothingWhoseLocalHeaderInTheCacheIsDamaged) {
    const LaidOutEntry game{.name = "game.dat", .packed = kGameData};
    const LaidOutEntry map{.name = "map.dat", .packed = kMapData};
    Pair pair{MakeLaidOutZip({game, map}), MakeLaidOutZip({game, map})};
    // Breaks the first byte of the signature that opens map.dat's local header, after the entries
    // were laid out, so the directory data still looks right. The packed data is whole, but it is
    // fetched all the same.
    pair.cached.bytes[pair.cached.entries[1].localHeaderOffset] = 'X';

    const DeltaDecision decision = PlanOne(pair);

    ASSERT_TRUE(decision.plan);
    ASSERT_EQ(decision.plan->copies.size(), 1U);
    EXPECT_EQ(decision.plan->copies[0].sourceOffset, 38U); // game.dat's, after its 38-byte header
    EXPECT_EQ(Rebuilt(*decision.plan, pair.next.bytes, {&pair.cached}), pair.next.bytes);
}

TEST(DeltaPlanTest, ARebuiltHeaderOfAnotherLengthIsFound) {
    // Bytes that belong to no entry after game.dat: the room before the data is taken for its
    // header, and only the header fetched shows that the data begins earlier.
    const LaidOutEntry game{.name = "game.dat", .packed = kGameData};
    const Pair pair{
        MakeLaidOutZip({game}),
        MakeLaidOutZip({{.name = "game.dat", .packed = kGameData, .bytesAfter = "??"}})};
    const DeltaDecision decision = PlanOne(pair);
    ASSERT_TRUE(decision.plan);

    // The room before the directory is 38 + 4000 + 2 bytes, so the plan takes the header to be 40
    // bytes long and puts the data at 40 instead of 38. The copied data then covers the two
    // question marks, and the result is not the new package; it is therefore not compared with it
    // here.
    const std::string rebuilt = Rebuilt(*decision.plan, pair.next.bytes, {&pair.cached});

    StringArchiveBytes archive(rebuilt);
    // Byte 0 is the place of game.dat's local header, whose own lengths give 38 bytes and not the
    // 40 of the plan.
    EXPECT_THAT(RebuiltHeadersDefect(archive, *decision.plan), HasSubstr("at byte 0"));
}

} // namespace
