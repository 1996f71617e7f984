#pragma once

#include "forms/form_Main.h"
#include "forms/window_front_end.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/stand_in_servers.h"
#include "tests/support/test_files.h"
#include "tests/support/window_script.h"
#include "tests/support/working_directory_test.h"
#include "ui/application.h"
#include "updater/unit_Updater.h"

#include <cstdint>
#include <string>

// A fresh updater with the default settings in a working directory of its own, which is also the
// game directory; the configuration window runs as the main window until it closes. Its nightly
// server and its web space listen on nightlyPort_ and selfPort_ once a test starts them there.
class MainFormTest : public WorkingDirectoryTest {
protected:
    MainFormTest() {
        updater_.FCheckForSelfUpdates = false;
        updater_.KeepStartNoticeFor(test_support::kQuickNotice);
    }

    void InstallGame() const { test_support::WriteFileBytes(Directory() / "trolvik.exe", "MZ"); }
    [[nodiscard]] std::string LogPath() const { return Directory() / "TrolvikAutoUpdate.log"; }

    void RunMainForm() {
        TMainForm form(updater_);
        ui::Application::Run(form);
    }

    static const std::string& Title() { return ui::Application::Title(); }

    WindowFrontEnd frontEnd_;
    const std::uint16_t nightlyPort_ = test_support::ClosedLoopbackPort();
    const std::uint16_t selfPort_ = test_support::ClosedLoopbackPort();
    TUpdater updater_{
        frontEnd_,
        {},
        test_support::LoopbackServerAddresses({.nightly = nightlyPort_, .self = selfPort_})};
};
