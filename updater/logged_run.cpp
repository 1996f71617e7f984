/*
 * Runs the steps with a local log and saves that log on normal return, on a quit and on an error.
 */
#include "updater/logged_run.h"

#include "platform/files.h"
#include "updater/unit_QuitException.h"

#include <exception>

void RunLogged(const std::string& logFilePath, const std::function<void(TRunLog&)>& steps) {
    TRunLog log;
    const auto finish = [&] {
        platform::SaveLinesToFile(log, logFilePath);
    };
    try {
        steps(log);
    } catch (const EQuitException& quit) {
        log.push_back("QuitException detected with message: " + quit.Message());
        finish();
        // A bare throw keeps the exception's type, so callers can still tell a quit from an error.
        throw;
    } catch (const std::exception& error) {
        log.push_back(std::string("Exception detected with message: ") + error.what());
        finish();
        throw;
    }
    finish();
}
