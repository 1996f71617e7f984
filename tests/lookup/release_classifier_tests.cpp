#include "lookup/release_classifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ClassificationCase {
    std::string versionText;
    std::string kind;
    std::string version;
    std::string name;
    int revision;
};

void ExpectClassifications(const std::vector<ClassificationCase>& cases) {
    for (const ClassificationCase& expected : cases) {
        SCOPED_TRACE("FileVersion \"" + expected.versionText + "\"");
        const ReleaseClassification result = ClassifyRelease(expected.versionText);
        EXPECT_EQ(result.Release.ReleaseKind, expected.kind);
        EXPECT_EQ(result.Release.ReleaseVersion, expected.version);
        EXPECT_EQ(result.Release.ReleaseName, expected.name);
        EXPECT_EQ(result.Release.ReleasePlatform, "windows");
        EXPECT_EQ(result.Release.Reserved, "");
        EXPECT_EQ(result.Revision, expected.revision);
    }
}

TEST(ReleaseClassifierTest, WorkedExamples) {
    ExpectClassifications({
        {"Development r987", "nightly", "987", "", 987},
        {"Development r987-mybranch", "branch nightly", "987", "mybranch", 987},
        {"Development r987-a-b", "branch nightly", "987", "a-b", 987},
        {"Development r987M", "nightly", "987", "", 987},
        // The r of "trunk" has no digit after it.
        {"Development trunk r987", "nightly", "987", "", 987},
        // The branch pattern passes over r12, which has no hyphen after its digits.
        {"Development r12 r987-x", "branch nightly", "987", "x", 987},
        {"Development r12 r987", "nightly", "12", "", 12},
        {"Development", "", "", "", -1},
        {"Development r2147483647", "nightly", "2147483647", "", 2147483647},
        // The conversion fails after the version is stored and before the kind is.
        {"Development r2147483648", "", "2147483648", "", -1},
        {"development r987", "stable", "987", "", -1},
        {"0.6.2", "stable", "0.6.2", "", -1},
        {"0.6.2-RC1", "stable", "0.6.2", "", -1},
        {"Custom pack", "community pack", "Custom pack", "Custom pack", -1},
        {"", "community pack", "", "", -1},
    });
}

TEST(ReleaseClassifierTest, FurtherVersionTexts) {
    const std::string longBranch(100000, 'x');
    ExpectClassifications({
        // A branch name runs to the end of the text, line breaks included.
        {"Development r987-my\r\nbranch", "branch nightly", "987", "my\r\nbranch", 987},
        {"Development r987-\n", "branch nightly", "987", "\n", 987},
        // A hyphen with nothing after it makes no branch.
        {"Development r987-", "nightly", "987", "", 987},
        {"Development r0", "nightly", "0", "", 0},
        {"Development r00987", "nightly", "00987", "", 987},
        {"Development R987", "", "", "", -1},
        {"Development r99999999999999999999-x", "", "99999999999999999999", "", -1},
        {"DevelopmentX r1", "nightly", "1", "", 1},
        {"Development r5-" + longBranch, "branch nightly", "5", longBranch, 5},
        {"Stable 1.2.3.4 (build 7)", "stable", "1.2.3.4", "", -1},
        {"v1.", "stable", "1", "", -1},
        {"\xC9t\xE9 pack", "community pack", "\xC9t\xE9 pack", "\xC9t\xE9 pack", -1},
    });
}

} // namespace
