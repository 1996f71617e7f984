#include "updater/unit_Updater.h"

#include "platform/shell.h"

void TUpdater::StartTrolvik(TRunLog& log) {
    log.emplace_back("procedure StartTrolvik");
    const std::string trolvikExe = FTrolvikDir + "\\trolvik.exe";
    // The game finds its data relative to its working directory; it wants the trailing backslash.
    const std::string workingDirectory = FTrolvikDir + "\\";
    FFrontEnd.RunThenShowNotice(
        "Starting Trolvik nightly ...",
        [&] {
            log.emplace_back("Starting Trolvik ...");
            if (platform::StartProgram(trolvikExe, workingDirectory) ==
                platform::ShellOpenResult::Opened) {
                log.emplace_back("Succeded to start Trolvik :)");
            } else {
                log.emplace_back("Failed to start Trolvik :(");
            }
        },
        FStartNoticeTime);
}
