#pragma once

#include "tests/e2e/end_to_end_run.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace e2e {

// Updates without a question, a change log or the game's start: only the windows of the work.
inline const Settings kUnattended{
    .skipChangeLog = true, .askBeforeUpdate = false, .startGame = false};

// The game folder of a run that did not start the game: the game, the cache and the run log.
inline Lines GameFolderWith(const Lines& cache, const Lines& more = {}) {
    Lines entries = Join({cache, {"TrolvikAutoUpdate.log", "changes.log", "trolvik.exe"}, more});
    std::ranges::sort(entries);
    return entries;
}

// A game at r987 in a directory of its own, set up for unattended updates to r990.
class UnattendedUpdateTest : public testing::Test {
protected:
    UnattendedUpdateTest() {
        run_.InstallGame("r987");
        run_.WriteSettings(kUnattended);
        run_.OfferRevisions(990, 988);
        run_.AnnounceUpdaterVersion(3);
    }

    EndToEndRun run_{true, "game"};
};

// Whether lines holds wanted as one run of lines; the lines it holds when not.
inline testing::AssertionResult HoldsInOrder(const Lines& lines, const Lines& wanted) {
    if (std::ranges::search(lines, wanted).begin() != lines.end()) {
        return testing::AssertionSuccess();
    }
    auto failure = testing::AssertionFailure() << "the run log holds:\n";
    for (const std::string& line : lines) {
        failure << "  |" << line << "|\n";
    }
    return failure;
}

} // namespace e2e
