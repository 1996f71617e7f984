#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A file opened for reading at any offset; closed when the object goes. Failures throw SystemError
// naming the file and the system's reason.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile(InputFile&&) = delete;
    InputFile& operator=(InputFile&&) = delete;
    virtual ~InputFile() = default;

    [[nodiscard]] virtual std::uint64_t Size() = 0;

    // Exactly length bytes from offset; fewer bytes there is an error.
    [[nodiscard]] virtual std::string Read(std::uint64_t offset, std::size_t length) = 0;
};

// Opens an existing file; others may read it meanwhile, but not write it.
std::unique_ptr<InputFile> OpenInputFile(const std::string& path);

} // namespace platform
