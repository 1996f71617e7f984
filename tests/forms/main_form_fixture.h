#pragma once

#include "forms/form_Main.h"
#include "platform/application.h"
#include "tests/support/test_files.h"
#include "tests/support/window_script.h"
#include "tests/support/working_directory_test.h"
#include "updater/unit_Updater.h"

#include <memory>
#include <string>

// A fresh Updater with the default settings in a working directory of its own, which is also the
// game directory; the configuration window runs as the main window until it closes.
class MainFormTest : public WorkingDirectoryTest {
protected:
    static void SetUpTestSuite() { platform::Application::Initialize(); }

    MainFormTest() {
        Updater = std::make_unique<TUpdater>();
        Updater->FCheckForSelfUpdates = false;
    }
    ~MainFormTest() override { Updater.reset(); }
    MainFormTest(const MainFormTest&) = delete;
    MainFormTest& operator=(const MainFormTest&) = delete;
    MainFormTest(MainFormTest&&) = delete;
    MainFormTest& operator=(MainFormTest&&) = delete;

    void InstallGame() const { test_support::WriteFileBytes(Directory() / "trolvik.exe", "MZ"); }
    [[nodiscard]] std::string LogPath() const { return Directory() / "TrolvikAutoUpdate.log"; }

    static void RunMainForm() {
        TMainForm form;
        platform::Application::Run(form);
    }

    static const std::string& Title() { return platform::Application::Title(); }
};
