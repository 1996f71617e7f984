/*
 * Tests the record of installs and what is drawn from it. Entries become tab-separated lines,
 * oldest first, and are parsed back; the parsed history, together with the revisions in the cache,
 * gives the list of revisions to choose from and the one to go back to. Failed installs stay in
 * the history but do not count as installed.
 */
#include "updater/install_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

InstallHistoryEntry Installed(std::int32_t revision, std::string date = "2027-01-01 12:00 UTC") {
    return {
        .date = std::move(date), .revision = revision, .source = "Last Nightly", .installed = true};
}

// InstallHistoryLines takes the earlier entries and the new one apart and returns lines without
// their ends, so the test adds them. The failed entry must survive the round trip too, while the
// three stray lines vanish without spoiling the entries before them.
TEST(InstallHistoryTest, ReadsBackWhatItWritesAndSkipsWhatIsNoEntry) {
    const InstallHistoryEntry failed{.date = "2027-01-02 08:30 UTC",
                                     .revision = 990,
                                     .source = "#ruzazizaraz - Public Server",
                                     .installed = false};
    std::string content;
    for (const std::string& line : InstallHistoryLines({Installed(987)}, failed)) {
        content += line + "\r\n";
    }
    // A line cut by a power loss, a hand's edit and a revision that is no number.
    content +=
        "2027-01-03 09:00 UTC\t991\tLast Nigh\njust a note\r\nx\tr992\tLast Nightly\tinstalled";

    EXPECT_THAT(ParseInstallHistory(content), ElementsAre(Installed(987), failed));
}

// 25 earlier installs and a new one make 26; the oldest six are dropped, so r7 to r26 remain,
// which is 20 lines.
TEST(InstallHistoryTest, KeepsOnlyTheLatestInstalls) {
    std::vector<InstallHistoryEntry> history;
    for (std::int32_t revision = 1; revision <= 25; ++revision) {
        history.push_back(Installed(revision));
    }
    const std::vector<std::string> lines = InstallHistoryLines(history, Installed(26));

    ASSERT_EQ(lines.size(), kKeptInstalls);
    EXPECT_EQ(lines.front(), "2027-01-01 12:00 UTC\t7\tLast Nightly\tinstalled");
    EXPECT_EQ(lines.back(), "2027-01-01 12:00 UTC\t26\tLast Nightly\tinstalled");
}

// Seconds are cut off, not rounded: 23:05:59 is told as 23:05.
TEST(InstallHistoryTest, DatesAreMinutesInUtc) {
    using namespace std::chrono;
    const sys_days day = 2027y / January / 1d;
    EXPECT_EQ(InstallDate(day + 23h + 5min + 59s), "2027-01-01 23:05 UTC");
    EXPECT_EQ(InstallDate(sys_days(2026y / December / 31d)), "2026-12-31 00:00 UTC");
}

// r987 was installed twice and is listed once, with the later date. r989 failed and is not in the
// cache, so it is left out, while r988 is listed for its cached package alone.
TEST(RevisionChoicesTest, ListsInstalledAndCachedRevisionsNewestFirstEachOnce) {
    const std::vector<InstallHistoryEntry> history{
        Installed(985, "2026-12-30 10:00 UTC"),
        Installed(987, "2026-12-31 10:00 UTC"),
        {.date = "2027-01-01 09:00 UTC", .revision = 989, .source = "Last Nightly"},
        Installed(990, "2027-01-01 10:00 UTC"),
        Installed(987, "2027-01-01 11:00 UTC"),
    };

    EXPECT_THAT(
        RevisionChoices(history, {988, 987}, 987),
        ElementsAre(RevisionChoice{990, "r990: installed 2027-01-01 10:00 UTC (Last Nightly)"},
                    RevisionChoice{988, "r988: in the cache"},
                    RevisionChoice{987,
                                   "r987: installed 2027-01-01 11:00 UTC (Last Nightly), in the "
                                   "cache, installed now"},
                    RevisionChoice{985, "r985: installed 2026-12-30 10:00 UTC (Last Nightly)"}));
}

// Seen from r990, the failed r989 is passed over and r988 is found. r991 is not in the history, so
// the latest install, r990, is the answer; a history of the asked revision alone gives none.
TEST(RevisionChoicesTest, TheRevisionInstalledBeforeIsTheLastOtherOneThatWorked) {
    const std::vector<InstallHistoryEntry> history{
        Installed(987),
        Installed(988),
        {.date = "2027-01-01 13:00 UTC", .revision = 989, .source = "Last Nightly"},
        Installed(990)};

    EXPECT_EQ(RevisionInstalledBefore(history, 990), 988);
    EXPECT_EQ(RevisionInstalledBefore(history, 991), 990);
    EXPECT_EQ(RevisionInstalledBefore({Installed(990)}, 990), std::nullopt);
}

// Case does not matter, but the whole name must fit, with nothing except digits between "-r" and
// ".zip". 2147483648 is one more than std::int32_t can hold, so it gives no revision instead of a
// wrapped one.
TEST(RevisionChoicesTest, OnlyPackageNamesGiveRevisions) {
    struct Row {
        const char* name;
        std::optional<std::int32_t> revision;
    };
    const Row rows[] = {
        {"TRVK-win32-nightly-r987.zip", 987},
        {"trvk-WIN32-nightly-r987.ZIP", 987},
        {"TRVK-win32-nightly-r.zip", std::nullopt},
        {"TRVK-win32-nightly-r-1.zip", std::nullopt},
        {"TRVK-win32-nightly-r987.zip.part.zip", std::nullopt},
        {"TRVK-win32-nightly-r987.part-copy.zip", std::nullopt},
        {"TRVK-win32-nightly-r2147483648.zip", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RevisionOfPackageName(row.name), row.revision) << row.name;
    }
}

} // namespace
