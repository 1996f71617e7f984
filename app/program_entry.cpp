/*
 * Carries one run from the command line to the saved settings. The front end and the updater live
 * on the stack, the chosen mode works on that updater, and the settings are saved before either
 * object is destroyed. An exception travels outward through the save to the entry function, which
 * turns a quit into a terminate call and other standard errors into a message box.
 */
#include "app/program_entry.h"

#include "app/run_mode.h"
#include "forms/form_Main.h"
#include "forms/window_front_end.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "updater/unit_QuitException.h"
#include "updater/unit_Updater.h"

#include <exception>

namespace {

void RunChosenMode(TUpdater& updater, const CommandLineArguments& arguments) {
    switch (ChooseRunMode(updater, arguments)) {
    case RunMode::Unattended:
        updater.CheckForNewUpdaterVersion();
        updater.AutoUpdate(false);
        break;
    case RunMode::Interactive: {
        TMainForm mainForm(updater);
        ui::Application::Run(mainForm);
        break;
    }
    }
}

// The settings are saved however the mode ended; an error of the save replaces the one leaving.
void RunWithUpdater(const CommandLineArguments& arguments, PackageKey packageKey,
                    const ServerAddresses& servers) {
    // Constructed before the updater that is handed it, and therefore destroyed after it.
    WindowFrontEnd frontEnd;
    TUpdater updater(frontEnd, packageKey, servers);
    try {
        RunChosenMode(updater, arguments);
    } catch (...) {
        updater.SaveSettings();
        throw;
    }
    updater.SaveSettings();
}

void ReportFailure(const std::string& message) {
    ui::MessageDlg(ui::Application::Title() + " failed because \"" + message +
                       "\". The program will now exit.",
                   ui::MsgDlgType::Error, {ui::MsgDlgBtn::Ok}, 0);
}

} // namespace

void RunTrolvikAutoUpdate(const CommandLineArguments& arguments, PackageKey packageKey,
                          const ServerAddresses& servers) noexcept {
    try {
        try {
            RunWithUpdater(arguments, packageKey, servers);
        } catch (const EQuitException&) {
            ui::Application::Terminate();
        } catch (const std::exception& error) {
            ReportFailure(error.what());
        }
    } catch (...) {
        // Without a window system, or when the error box itself fails, nobody can be told.
    }
}
