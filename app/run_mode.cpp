#include "app/run_mode.h"

#include "updater/unit_Updater.h"

RunMode ChooseRunMode(const TUpdater& updater, const CommandLineArguments& arguments) {
    // The cheap tests come first, and the game directory is looked at only when it can matter.
    const bool unattendedWanted = updater.FSkipGUI || HasSwitch(arguments, "auto");
    if (unattendedWanted && updater.IsTrolvikInstalled() && !HasSwitch(arguments, "noauto")) {
        return RunMode::Unattended;
    }
    return RunMode::Interactive;
}
