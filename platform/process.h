#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The exit status the system reports for a process that has not ended yet.
inline constexpr std::uint32_t kStillActive = 259;

enum class ConsoleWindow {
    None,     // a console program runs without any console, and so without any window
    OwnWindow // a console program gets a new console window of its own
};

// A child process this program started; owns its process and thread handles. An empty owner
// (default-made, moved from, or released) refers to no process.
class ChildProcess {
public:
    ChildProcess();
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program file at programPath with commandLine (program name included), at normal
    // priority with the system's default error mode, with this process's environment and no
    // inherited handles, in workingDirectory (empty: this process's current directory). Returns an
    // empty owner when the system refuses.
    [[nodiscard]] static ChildProcess Start(const std::string& programPath,
                                            const std::string& commandLine, ConsoleWindow console,
                                            const std::string& workingDirectory = {});

    [[nodiscard]] bool HasProcess() const noexcept;

    // The exit status (kStillActive while it runs), or nothing when it cannot be read.
    [[nodiscard]] std::optional<std::uint32_t> ExitCode() const;

    // Ends the process with exitCode; a process that has already ended is left as it is.
    void Terminate(std::uint32_t exitCode) const;

    // Closes the handles; the process itself goes on if it still runs.
    void Release() noexcept;

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

// The directory of this program's executable file, without a trailing backslash.
[[nodiscard]] std::string ProgramDirectory();

} // namespace platform
