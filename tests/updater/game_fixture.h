#pragma once

#include <cstdint>
#include <string>

// The stand-in game of the updater's tests, a nightly build that writes the working directory it
// was started in to working_directory.txt beside itself, and the nightly packages that hold it.
namespace game_fixture {

constexpr std::int32_t kRevision = TRVKAU_GAME_FIXTURE_REVISION;

// The game's change log in its packages: the fixture's revision, r988, with two message lines,
// and r987 before it with one.
inline constexpr const char* kChangeLog =
    "------------------------------------------------------------------------\r\n"
    "r988 | dev1 | 2008-02-11 20:01:12 (Mon, 11 Feb 2008) | 2 lines\r\n"
    "\r\n"
    "Trolls find their way home\r\n"
    "Bridges hold again\r\n"
    "------------------------------------------------------------------------\r\n"
    "r987 | dev2 | 2008-02-10 18:02:44 (Sun, 10 Feb 2008) | 1 line\r\n"
    "\r\n"
    "Snow falls in the valley\r\n"
    "------------------------------------------------------------------------\r\n";

// The text of the change-log window for the step from r987 to the fixture's revision, and for the
// step from a revision not determined (-1), which lists every entry and counts the rest from 0.
inline constexpr const char* kChangesAfter987 =
    "r988 | dev1\r\nTrolls find their way home\r\nBridges hold again\r\n ";
inline constexpr const char* kChangesAfterUnknown =
    "r988 | dev1\r\nTrolls find their way home\r\nBridges hold again\r\n \r\n"
    "r987 | dev2\r\nSnow falls in the valley\r\n \r\n"
    "\r\nReached end of changes.txt. There is are 986 more new changes. \r\n";

// A zip package as the nightly server offers it: the game and its change log, both at the top.
[[nodiscard]] std::string NightlyPackage(const std::string& changeLog);

// The package, whole in its structure, with the game packed by a method the unzip tool does not
// know: the tool fails without writing the game, and the package is not damaged.
[[nodiscard]] std::string UnsupportedNightlyPackage();

// Which entry of a damaged package has its packed data broken.
enum class BrokenEntry {
    Game,      // the unzip tool writes an empty game, whose revision cannot be read
    ChangeLog, // packed after the game, which the unzip tool has written whole by then
};

// The package, whole in its structure, with the packed data of one entry broken: only the unzip
// tool finds the damage, after it has written what came before.
[[nodiscard]] std::string DamagedNightlyPackage(BrokenEntry broken = BrokenEntry::Game);

// The package with one more entry, a text file whose name the unzip tool would not write as it
// stands: name, for example "data/CON".
[[nodiscard]] std::string UnsafeNightlyPackage(const std::string& name);

// Waits for the game started from gameDir to tell its working directory, and returns it; the
// empty text when the game has not told it within ten seconds.
[[nodiscard]] std::string ReportedWorkingDirectory(const std::string& gameDir);

} // namespace game_fixture
