/*
 * Checks how a revision log, newest entry first, is cut down to the entries above the installed
 * revision, and how text is split into lines. A listed entry becomes a short header, its message
 * lines and an item holding one space. Listing stops at the first entry that is not newer; if the
 * input ends before that, a note counts the revisions still missing, if there are some. Tests that
 * need the returned flag, or the list left behind by an error, call ExtractChanges directly
 * instead of through Extract.
 */
#include "updater/change_log.h"

#include "platform/exception.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using Lines = std::vector<std::string>;

const std::string kDashes(72, '-');

// Fifteen lines: r120 (2 lines), r119 (2 lines, the second empty), r117 (1 line).
Lines WorkedExample() {
    return {kDashes,
            "r120 | dev1 | 2008-02-10 22:15:03 (Sun, 10 Feb 2008) | 2 lines",
            "",
            "first line of r120",
            "second line of r120",
            kDashes,
            "r119 | dev2 | 2008-02-10 18:02:44 (Sun, 10 Feb 2008) | 2 lines",
            "",
            "only line of r119",
            "",
            kDashes,
            "r117 | dev1 | 2008-02-09 11:40:12 (Sat, 09 Feb 2008) | 1 line",
            "",
            "reworded line of r117",
            kDashes};
}

// The second message line of r119 is empty and therefore left out; the single space is the
// separator that closes each entry.
const Lines kNewerThan118 = {"r120 | dev1",
                             "first line of r120",
                             "second line of r120",
                             " ",
                             "r119 | dev2",
                             "only line of r119",
                             " "};

Lines Extract(const Lines& lines, int installed) {
    Lines changes;
    ExtractChanges(lines, installed, changes);
    return changes;
}

Lines Concat(Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(ExtractChanges, StopsAtTheFirstEntryThatIsNotNewer) {
    EXPECT_THAT(Extract(WorkedExample(), 118), ElementsAreArray(kNewerThan118));
}

struct EndOfFileCase {
    int installed;
    const char* note;
};

void PrintTo(const EndOfFileCase& c, std::ostream* out) {
    *out << "installed " << c.installed;
}

class ExtractChangesRunningOffTheEnd : public testing::TestWithParam<EndOfFileCase> {};

// The note counts the revisions between the installed one and the oldest listed: 117 - 100 - 1 =
// 16 and 117 - 115 - 1 = 1. For -1 the expected 116 is the count for an installed 0, not 117.
TEST_P(ExtractChangesRunningOffTheEnd, ListsEveryEntryAndCountsTheMissingChanges) {
    const Lines expected =
        Concat(kNewerThan118, {"r117 | dev1", "reworded line of r117", " ", GetParam().note});
    EXPECT_THAT(Extract(WorkedExample(), GetParam().installed), ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    InstalledRevisions, ExtractChangesRunningOffTheEnd,
    testing::Values(
        EndOfFileCase{100,
                      "\r\nReached end of changes.txt. There is are 16 more new changes. \r\n"},
        EndOfFileCase{115, "\r\nReached end of changes.txt. There is 1 more new change. \r\n"},
        EndOfFileCase{-1,
                      "\r\nReached end of changes.txt. There is are 116 more new changes. \r\n"}));

// Here 117 - 116 - 1 = 0 revisions are missing, so r117 adds just its header, message line and
// separator.
TEST(ExtractChanges, OneBelowTheOldestEntryNeedsNoNote) {
    EXPECT_EQ(Extract(WorkedExample(), 116).size(), kNewerThan118.size() + 3);
}

TEST(ExtractChanges, EqualRevisionsListNothing) {
    Lines changes;
    // True with an empty list means there is nothing newer; input without a header gives false
    // instead.
    EXPECT_TRUE(ExtractChanges(WorkedExample(), 120, changes));
    EXPECT_THAT(changes, ElementsAre());
}

TEST(ExtractChanges, OnlyALowerCaseRBeginsAHeader) {
    const Lines lines = {"R121 | dev3 | date | 1 line", "", "Rx",
                         "r120 | dev1 | date | 1 line", "", "fix"};
    EXPECT_THAT(Extract(lines, 120), ElementsAre());
    EXPECT_THAT(Extract(lines, 119), ElementsAre("r120 | dev1", "fix", " "));
}

// The count of 4 covers the last line too, but that one holds only white space and is dropped,
// while the empty line in the middle stays.
TEST(ExtractChanges, LeavesOutOnlyABlankLastMessageLine) {
    const Lines lines = {"r5 | a | d | 4 lines", "", "one", "", "three", " \t ", kDashes};
    EXPECT_THAT(Extract(lines, 4), ElementsAre("r5 | a", "one", "", "three", " "));
}

// The count of 2 makes r4 message text. The note confirms it: 5 - 3 - 1 = 1, whereas r4 read as a
// header would give 4 - 3 - 1 = 0 and no note.
TEST(ExtractChanges, CopiesMessageLinesThatBeginWithR) {
    const Lines lines = {"r5 | a | d | 2 lines", "", "reverted", "r4 was wrong", kDashes};
    EXPECT_THAT(Extract(lines, 3),
                ElementsAre("r5 | a", "reverted", "r4 was wrong", " ",
                            "\r\nReached end of changes.txt. There is 1 more new "
                            "change. \r\n"));
}

// The revision passes through an integer, so 007 comes out as 7, and the author ends at the first
// space.
TEST(ExtractChanges, TakesTheHeaderApartByPositions) {
    const Lines lines = {"r007 | first last | date | 0 lines", "", kDashes};
    EXPECT_THAT(Extract(lines, 6), ElementsAre("r7 | first", " "));
}

TEST(ExtractChanges, ReportsAFileWithoutHeaders) {
    for (const Lines& lines : {Lines{}, Lines{kDashes, "no header here", "R12 | x | y | 1 line"}}) {
        Lines changes;
        EXPECT_FALSE(ExtractChanges(lines, 10, changes));
        EXPECT_THAT(changes, ElementsAre("Failed to read changes from changes.txt.\r\n"));
    }
}

TEST(ExtractChanges, ANegativeCountCopiesNothingAndMovesOn) {
    const Lines lines = {"r9 | a | d | -3 lines", "", "r8 | b | d | 1 line", "", "msg"};
    EXPECT_THAT(Extract(lines, 7), ElementsAre("r9 | a", " ", "r8 | b", "msg", " "));
}

struct BrokenHeaderCase {
    Lines lines;
    std::string message;
};

// Prints the first line as the case's label, so each case needs at least one line.
void PrintTo(const BrokenHeaderCase& c, std::ostream* out) {
    *out << '"' << c.lines.front() << '"';
}

class ExtractChangesRejects : public testing::TestWithParam<BrokenHeaderCase> {};

TEST_P(ExtractChangesRejects, WithAnErrorAndKeepsWhatWasAppended) {
    Lines changes;
    try {
        ExtractChanges(GetParam().lines, 0, changes);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), GetParam().message);
    }
}

// A count must be followed by a space, so a bare 3 reads as ''. In the last case the lines have
// indexes 0 to 2 and the message starts at 2, so the second of its three lines asks for index 3.
INSTANTIATE_TEST_SUITE_P(
    Headers, ExtractChangesRejects,
    testing::Values(
        BrokenHeaderCase{{"rabc | a | d | 1 line", "", "x"}, "'abc' is not a valid integer value"},
        BrokenHeaderCase{{"r12"}, "'' is not a valid integer value"},
        BrokenHeaderCase{{"r12 | a | d | many lines", "", "x"},
                         "'many' is not a valid integer value"},
        BrokenHeaderCase{{"r12 | a | d | 3"}, "'' is not a valid integer value"},
        BrokenHeaderCase{{"r12 | a | d | 3 lines", "", "x"}, "List index out of bounds (3)"}));

TEST(ExtractChanges, KeepsItemsAppendedBeforeAnError) {
    Lines changes;
    EXPECT_THROW(ExtractChanges({"r12 | a | d | 3 lines", "", "x"}, 0, changes), Exception);
    // The line at index 2 was copied before index 3 failed, and the separator was never reached.
    EXPECT_THAT(changes, ElementsAre("r12 | a", "x"));
}

TEST(SplitIntoLines, EndsLinesAtCrLfLfOrCr) {
    EXPECT_THAT(SplitIntoLines("a\r\nb\nc\rd"), ElementsAre("a", "b", "c", "d"));
    EXPECT_THAT(SplitIntoLines("a\r\n\r\nb\r\n"), ElementsAre("a", "", "b"));
    // LF followed by CR is two breaks with an empty line between them; only CR followed by LF
    // counts as one. A break at the very end starts no further line.
    EXPECT_THAT(SplitIntoLines("a\n\r"), ElementsAre("a", ""));
    EXPECT_THAT(SplitIntoLines(""), ElementsAre());
    EXPECT_THAT(SplitIntoLines("\r\n"), ElementsAre(""));
}

} // namespace
