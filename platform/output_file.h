#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A file this program creates and writes; closed (not removed) when the object goes. Failures
// throw SystemError naming the file and the system's reason.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&&) = delete;
    OutputFile& operator=(OutputFile&&) = delete;
    virtual ~OutputFile() = default;

    [[nodiscard]] virtual const std::string& Path() const noexcept = 0;

    virtual void Write(std::string_view bytes) = 0;

    // Closes the file, reporting what the system could only tell at that point.
    virtual void Close() = 0;
};

// Creates a new file named prefix + a text unique among the files there + suffix. It never opens
// a file that exists already.
std::unique_ptr<OutputFile> CreateUniqueFile(const std::string& prefix, const std::string& suffix);

// Opens an existing file to write after its last byte; others may read it meanwhile.
std::unique_ptr<OutputFile> OpenFileForAppending(const std::string& path);

} // namespace platform
