#pragma once

#include "forms/form_Main.h"
#include "forms/window_front_end.h"
#include "tests/support/test_files.h"
#include "tests/support/window_script.h"
#include "tests/support/working_directory_test.h"
#include "ui/application.h"
#include "updater/unit_Updater.h"

#include <string>

// A fresh updater with the default settings in a working directory of its own, which is also the
// game directory; the configuration window runs as the main window until it closes.
class MainFormTest : public WorkingDirectoryTest {
protected:
    MainFormTest() { updater_.FCheckForSelfUpdates = false; }

    void InstallGame() const { test_support::WriteFileBytes(Directory() / "trolvik.exe", "MZ"); }
    [[nodiscard]] std::string LogPath() const { return Directory() / "TrolvikAutoUpdate.log"; }

    void RunMainForm() {
        TMainForm form(updater_);
        ui::Application::Run(form);
    }

    static const std::string& Title() { return ui::Application::Title(); }

    WindowFrontEnd frontEnd_;
    TUpdater updater_{frontEnd_};
};
