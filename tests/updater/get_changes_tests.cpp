/*
 * Calls TUpdater::GetChanges with an installed and a target revision and compares its two outputs,
 * the run log and the list of changes, item by item. The fixture points the updater at the test's
 * own directory, so what a test writes to changes.log, or leaves unwritten, decides what the call
 * finds there.
 */
#include "platform/system_error.h"
#include "tests/support/case_name.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/test_files.h"
#include "tests/support/working_directory_test.h"
#include "updater/unit_Updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

// The game directory is the test's own; its changes.log is written by each test.
class GetChangesTest : public WorkingDirectoryTest {
protected:
    GetChangesTest() { updater_.FTrolvikDir = Directory().Path(); }

    void WriteChangeLog(const std::string& bytes) const {
        test_support::WriteFileBytes(ChangeLogPath(), bytes);
    }
    [[nodiscard]] std::string ChangeLogPath() const { return Directory() / "changes.log"; }

    test_support::ScriptedFrontEnd frontEnd_;
    TUpdater updater_{frontEnd_};
    TRunLog log_;
    std::vector<std::string> changes_;
};

// The file mixes CRLF, lone LF and lone CR, and each of them has to end a line. From 118 to 120,
// r120 and r119 are listed and r117 is left out. A header is cut after its author, the blank line
// below it is dropped, and a single space closes each entry.
TEST_F(GetChangesTest, ListsTheNewEntriesOfTheFileAndLogsItsPath) {
    WriteChangeLog("-----\r\nr120 | dev1 | 2008-02-10 | 2 lines\r\n\r\nfirst\r\nsecond\r\n-----\n"
                   "r119 | dev2 | 2008-02-10 | 1 line\n\nonly\n-----\r"
                   "r117 | dev1 | 2008-02-09 | 1 line\r\rold\r-----\r\n");

    updater_.GetChanges(log_, 118, 120, changes_);

    EXPECT_THAT(log_, ElementsAre("procedure GetChanges", ChangeLogPath() + " loaded"));
    EXPECT_THAT(changes_,
                ElementsAre("r120 | dev1", "first", "second", " ", "r119 | dev2", "only", " "));
}

// No changes.log is written here, so an attempt to open it would end in a file error instead of
// the sentence.
TEST_F(GetChangesTest, ALowerTargetGivesOneSentenceWithoutOpeningTheFile) {
    updater_.GetChanges(log_, 120, 119, changes_);

    EXPECT_THAT(log_, ElementsAre("procedure GetChanges"));
    EXPECT_THAT(changes_, ElementsAre("Trolvik have been updated to a lower revision than before. "
                                      "Therefor no changes are displayed here."));
}

struct HeaderlessCase {
    const char* name;
    const char* content;
};

class HeaderlessChangeLogTest : public GetChangesTest,
                                public testing::WithParamInterface<HeaderlessCase> {};

// The run log still says "loaded", since reading worked and only the search for headers failed. A
// first letter R without a number does not make a header.
TEST_P(HeaderlessChangeLogTest, GivesTheFailureItem) {
    WriteChangeLog(GetParam().content);

    updater_.GetChanges(log_, -1, 120, changes_);

    EXPECT_THAT(log_, ElementsAre("procedure GetChanges", ChangeLogPath() + " loaded",
                                  "Failed to read changes from changes.txt"));
    EXPECT_THAT(changes_, ElementsAre("Failed to read changes from changes.txt.\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Files, HeaderlessChangeLogTest,
                         testing::Values(HeaderlessCase{"NoHeaders", "Rxyz\r\nnothing here\r\n"},
                                         HeaderlessCase{"Empty", ""}),
                         test_support::CaseName());

// The "loaded" item is missing because the error leaves before it is logged.
TEST_F(GetChangesTest, AMissingFileIsAFileErrorNamingIt) {
    try {
        updater_.GetChanges(log_, 118, 120, changes_);
        ADD_FAILURE() << "no error";
    } catch (const SystemError& error) {
        EXPECT_THAT(error.Message(), testing::HasSubstr(ChangeLogPath()));
    }
    EXPECT_THAT(log_, ElementsAre("procedure GetChanges"));
    EXPECT_TRUE(changes_.empty());
}

} // namespace
