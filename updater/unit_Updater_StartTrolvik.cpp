/*
 * Starts the game's executable in its working directory and writes the outcome to the run log; a
 * failed start is logged there and not reported to the caller.
 */
#include "updater/unit_Updater.h"

#include "platform/shell.h"

void TUpdater::StartTrolvik(TRunLog& log) {
    log.emplace_back("procedure StartTrolvik");
    const GameFolder folder = TrolvikFolder();
    const std::string trolvikExe = folder.Executable();
    // The game finds its data relative to its working directory.
    const std::string workingDirectory = folder.WorkingDirectory();
    // The lambda holds the log and both paths by reference, so it has to run before this method
    // returns.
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
