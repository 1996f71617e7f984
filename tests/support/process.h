#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

// Starts program with commandLine (the whole line, program name included) in workingDirectory,
// waits for its end and returns its exit status. Throws std::runtime_error when it cannot be
// started or is still running after timeoutMilliseconds (it is ended then).
std::uint32_t RunProcess(const std::string& program, const std::string& commandLine,
                         const std::string& workingDirectory, std::uint32_t timeoutMilliseconds);

// Like RunProcess, but closes the program's first visible top-level window with this caption, as
// its close box would; windowShown tells whether such a window appeared.
std::uint32_t RunProcessClosingWindow(const std::string& program, const std::string& commandLine,
                                      const std::string& workingDirectory,
                                      std::uint32_t timeoutMilliseconds, const std::string& caption,
                                      bool& windowShown);

// A program started in the background, for tests that act while it runs. It is ended when the
// owner goes away and it still runs.
class BackgroundProcess {
public:
    BackgroundProcess(const std::string& program, const std::string& commandLine,
                      const std::string& workingDirectory);
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;
    BackgroundProcess(BackgroundProcess&&) = delete;
    BackgroundProcess& operator=(BackgroundProcess&&) = delete;
    ~BackgroundProcess();

    // Waits for its end and returns its exit status. Throws std::runtime_error when it is still
    // running after timeoutMilliseconds (it is ended then).
    std::uint32_t WaitForExit(std::uint32_t timeoutMilliseconds);

    // Ends it at once, as a power loss would, and waits until it has gone.
    void Kill();

    [[nodiscard]] std::uint32_t Id() const;

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

// The ids of the processes that the process with parentId started and that still run.
[[nodiscard]] std::vector<std::uint32_t> ChildProcessIds(std::uint32_t parentId);

// Ends the process with id at once, if it still runs, and waits until it has gone.
void KillProcess(std::uint32_t id);

struct ProcessOutput {
    std::uint32_t exitStatus = 0;
    std::string output; // standard output and standard error, as the program wrote them
};

// Like RunProcess, and collects what the program writes.
ProcessOutput RunProcessCapturingOutput(const std::string& program, const std::string& commandLine,
                                        const std::string& workingDirectory,
                                        std::uint32_t timeoutMilliseconds);

// The path under which a program under Wine reaches a host path such as /tmp/x: Z:\tmp\x.
[[nodiscard]] std::string WindowsPathOfHostPath(const std::string& hostPath);

} // namespace test_support
