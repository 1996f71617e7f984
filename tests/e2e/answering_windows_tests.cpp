// The windows that stand while the installed program works, watched from another process as the
// window system sees them: the package download notice answers at once throughout a slow download,
// its progress bar moves forward, and its Cancel ends the run quietly without leaving a part of the
// package behind; the unzip window answers at once throughout a long unpacking.
#include "tests/e2e/unattended_update_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace e2e;

// Longer than this and the window system starts to think the program hangs.
constexpr long long kLongestAnswerMilliseconds = 1000;

class DownloadNoticeTest : public UnattendedUpdateTest {};
class UnzipWindowTest : public UnattendedUpdateTest {};

struct Sample {
    long long answerMilliseconds = 0;
    unsigned long position = 0;
};

Sample ParseSample(const std::string& line) {
    Sample sample;
    EXPECT_EQ(std::sscanf(line.c_str(), "answer_ms=%lld position=%lu", &sample.answerMilliseconds,
                          &sample.position),
              2)
        << line;
    return sample;
}

TEST_F(DownloadNoticeTest, AnswersWithinASecondWhileItsProgressBarMovesForward) {
    run_.ServeSlowPackage(990, std::chrono::seconds(5));
    run_.StartProgram("/auto");

    const Lines samples = run_.WatchDownloadNotice();

    ASSERT_GE(samples.size(), 5U) << "too few answers for a five-second download";
    unsigned long previous = 0;
    for (const std::string& line : samples) {
        const Sample sample = ParseSample(line);
        EXPECT_LE(sample.answerMilliseconds, kLongestAnswerMilliseconds) << line;
        EXPECT_GE(sample.position, previous) << line;
        previous = sample.position;
    }
    EXPECT_GT(ParseSample(samples.back()).position, ParseSample(samples.front()).position);
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run_.InstalledGame(), "r990");
}

TEST_F(DownloadNoticeTest, CancelEndsTheRunLikeAQuitAndLeavesNoPartOfThePackage) {
    run_.ServeSlowPackage(990, std::chrono::seconds(60));
    run_.StartProgram("/auto");

    run_.CancelDownload();

    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run_.RunLogLines(),
              Join({SettingsBlock(kUnattended, run_.SettingsPath(), run_.GameDirectory()),
                    run_.Expand(Join({CheckForUpdates(false, 990),
                                      InstalledRevision(987),
                                      RevisionsDiffer(),
                                      UpdateWithoutAsking(),
                                      DownloadedPackage("LastNightly", 990),
                                      {"QuitException detected with message: User cancelled the "
                                       "download"}}))}));
    EXPECT_EQ(run_.InstalledGame(), "r987");
    Lines expectedEntries =
        Join({CacheWith({}, {}), {"TrolvikAutoUpdate.log", "changes.log", "trolvik.exe"}});
    std::ranges::sort(expectedEntries);
    EXPECT_EQ(run_.GameDirectoryEntries(), expectedEntries);
}

TEST_F(UnzipWindowTest, AnswersWithinASecondThroughoutALongUnpacking) {
    // Some seconds of the tool's work under Wine, one file after another.
    run_.ServePackageWithDataFiles(990, 2000);
    run_.StartProgram("/auto");

    const Lines samples = run_.WatchUnzipWindow();

    ASSERT_GE(samples.size(), 5U) << "too few answers for an unpacking of some seconds";
    for (const std::string& line : samples) {
        EXPECT_LE(ParseSample(line).answerMilliseconds, kLongestAnswerMilliseconds) << line;
    }
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run_.InstalledGame(), "r990");
}

} // namespace
