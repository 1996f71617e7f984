// A program unpacked into a folder where files with the names of system libraries were planted, as
// in a Downloads folder, loads none of them: an up-to-date run, which reads the game's version
// resource and starts the game, leaves no planted library's mark.
#include "tests/e2e/end_to_end_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

using namespace e2e;

// Libraries that the program used to import, and so would load from its own folder first.
// VERSION.dll is not among them: under Wine the system's own user32 imports it, so that a planted
// copy would come in with user32 whatever the program does; under Windows user32 does not.
constexpr std::array<const char*, 2> kPlantedLibraries{"Secur32.dll", "CRYPT32.dll"};

// Windows loads the first file of a library's name that it finds; Wine prefers its own copy of a
// system library unless told otherwise. For the programs started while it lives, Wine does as
// Windows does for the planted names.
class PlantedLibrariesPreferred {
public:
    PlantedLibrariesPreferred() : previous_(Get()) {
        Set(previous_ + (previous_.empty() ? "" : ";") + "secur32,crypt32=n,b");
    }
    PlantedLibrariesPreferred(const PlantedLibrariesPreferred&) = delete;
    PlantedLibrariesPreferred& operator=(const PlantedLibrariesPreferred&) = delete;
    PlantedLibrariesPreferred(PlantedLibrariesPreferred&&) = delete;
    PlantedLibrariesPreferred& operator=(PlantedLibrariesPreferred&&) = delete;
    ~PlantedLibrariesPreferred() { Set(previous_); }

private:
    static std::string Get() {
        const char* value = std::getenv("WINEDLLOVERRIDES");
        return value == nullptr ? "" : value;
    }
    static void Set(const std::string& value) { _putenv_s("WINEDLLOVERRIDES", value.c_str()); }

    std::string previous_;
};

TEST(PlantedLibraries, BesideTheProgramAreNotLoadedByAnUpToDateRun) {
    EndToEndRun run(true, "game");
    run.InstallGame("r990");
    run.WriteSettings({});
    run.OfferRevisions(990, 988);
    run.AnnounceUpdaterVersion(3);
    const std::string downloads = run.WorkingDirectory() + "\\Downloads";
    test_support::MakeDirectory(downloads);
    test_support::WriteFileBytes(
        downloads + "\\TrolvikAutoUpdate.exe",
        test_support::ReadFileBytes(InstalledProgramDirectory() + "\\TrolvikAutoUpdate.exe"));
    const std::string planted = test_support::WindowsPathOfHostPath(TRVKAU_PLANTED_LIBRARIES_DIR);
    for (const char* library : kPlantedLibraries) {
        test_support::WriteFileBytes(downloads + "\\" + library,
                                     test_support::ReadFileBytes(planted + "\\" + library));
    }

    {
        const PlantedLibrariesPreferred preferred;
        run.StartProgram("/auto", downloads);
    }

    EXPECT_EQ(run.WaitForProgramEnd(), 0u);
    EXPECT_EQ(run.WorkingDirectoryOfStartedGame(), run.GameDirectory());
    for (const char* library : kPlantedLibraries) {
        EXPECT_FALSE(test_support::PathExists(downloads + "\\" + library + ".loaded")) << library;
    }
}

} // namespace
