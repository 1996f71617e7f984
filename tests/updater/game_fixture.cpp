#include "tests/updater/game_fixture.h"

#include "tests/support/process.h"
#include "tests/support/test_files.h"
#include "tests/support/zip_writer.h"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace game_fixture {

namespace {

test_support::ZipEntry Game() {
    return {"trolvik.exe", test_support::ReadFileBytes(
                               test_support::WindowsPathOfHostPath(TRVKAU_GAME_FIXTURE_FILE))};
}

} // namespace

std::string NightlyPackage(const std::string& changeLog) {
    return test_support::MakeZip({Game(), {"changes.log", changeLog}});
}

std::string UnsupportedNightlyPackage() {
    test_support::ZipEntry game = Game();
    game.unsupportedMethod = test_support::kWavPack;
    return test_support::MakeZip({game, {"changes.log", kChangeLog}});
}

std::string DamagedNightlyPackage(BrokenEntry broken) {
    std::vector<test_support::ZipEntry> entries{Game(), {"changes.log", kChangeLog}};
    // A deflate block of the reserved type 3: the stream is broken from its first bits on.
    entries[broken == BrokenEntry::Game ? 0 : 1].deflated = "\xff\xff\xff\xff";
    return test_support::MakeZip(entries);
}

std::string UnsafeNightlyPackage(const std::string& name) {
    return test_support::MakeZip({Game(), {"changes.log", kChangeLog}, {name, "planted"}});
}

std::string ReportedWorkingDirectory(const std::string& gameDir) {
    const std::string report = gameDir + "\\working_directory.txt";
    // The game writes the whole path at once when it closes the file, so any text is all of it.
    for (int tries = 0; tries < 100; ++tries) {
        if (test_support::PathExists(report)) {
            try {
                std::string reported = test_support::ReadFileBytes(report);
                if (!reported.empty()) {
                    // The game ends right after; let it go before its directory is removed.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    return reported;
                }
            } catch (const std::runtime_error&) {
                // Still being written: try again.
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

} // namespace game_fixture
