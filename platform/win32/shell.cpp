#include "platform/shell.h"

#include "platform/argument_quoting.h"
#include "platform/process.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

namespace platform {

namespace {

// The shell may hand a start to extensions that are COM objects, so the calling thread (for the
// game's start, a worker thread) gets COM for as long as the call lasts. A thread that has COM
// already keeps it as it is.
class ComOnThisThread {
public:
    ComOnThisThread()
        : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ComOnThisThread(const ComOnThisThread&) = delete;
    ComOnThisThread& operator=(const ComOnThisThread&) = delete;
    ComOnThisThread(ComOnThisThread&&) = delete;
    ComOnThisThread& operator=(ComOnThisThread&&) = delete;
    ~ComOnThisThread() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }

private:
    HRESULT result_;
};

} // namespace

ShellOpenResult ShellOpen(const std::string& file, const std::string& workingDirectory) {
    const ComOnThisThread com;
    const HINSTANCE result =
        ShellExecuteA(nullptr, "open", file.c_str(), nullptr,
                      workingDirectory.empty() ? nullptr : workingDirectory.c_str(), SW_SHOWNORMAL);
    // The shell's results up to 32 are its error codes.
    constexpr INT_PTR kLastShellError = 32;
    return reinterpret_cast<INT_PTR>(result) > kLastShellError ? ShellOpenResult::Opened
                                                               : ShellOpenResult::Failed;
}

ShellOpenResult StartProgram(const std::string& programPath, const std::string& workingDirectory) {
    // The owner closes its handles as it goes; the program runs on.
    if (ChildProcess::Start(programPath, QuoteArgument(programPath), ConsoleWindow::OwnWindow,
                            workingDirectory)
            .HasProcess()) {
        return ShellOpenResult::Opened;
    }
    return ShellOpen(programPath, workingDirectory);
}

} // namespace platform
