/*
 * Opens an existing file and serves byte ranges from it. OpenInputFile builds a Win32InputFile
 * only once it has a handle, and that object then owns the handle until it is destroyed. Each read
 * names its own offset, so ranges may be asked for in any order.
 */
#include "platform/input_file.h"

#include "platform/system_error.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"

#include <algorithm>

namespace platform {

namespace {

using win32::UniqueKernelHandle;

class Win32InputFile : public InputFile {
public:
    Win32InputFile(UniqueKernelHandle handle, std::string path)
        : handle_(std::move(handle)), path_(std::move(path)) {}

    [[nodiscard]] std::uint64_t Size() override {
        LARGE_INTEGER size{};
        if (GetFileSizeEx(handle_.get(), &size) == FALSE) {
            win32::ThrowLastError("Cannot read the size of the file \"" + path_ + "\"");
        }
        return static_cast<std::uint64_t>(size.QuadPart);
    }

    // Returns exactly length bytes or throws; a length of 0 gives an empty string without touching
    // the file.
    [[nodiscard]] std::string Read(std::uint64_t offset, std::size_t length) override {
        std::string bytes(length, '\0');
        std::size_t done = 0;
        while (done < length) {
            const std::uint64_t at = offset + done;
            // Tells ReadFile where to start, as two 32-bit halves: for at = 0x100000005, Offset is
            // 5 and OffsetHigh is 1.
            OVERLAPPED position{};
            position.Offset = static_cast<DWORD>(at & 0xffffffffU);
            position.OffsetHigh = static_cast<DWORD>(at >> 32U);
            // ReadFile takes its count as a DWORD, so a longer range is read in pieces of at most
            // 1 GiB.
            const auto count = static_cast<DWORD>(std::min<std::size_t>(length - done, 1U << 30));
            DWORD read = 0;
            if (ReadFile(handle_.get(), bytes.data() + done, count, &read, &position) == FALSE) {
                win32::ThrowLastError("Cannot read the file \"" + path_ + "\"");
            }
            // A read that succeeds without bytes makes no progress, and the loop would never end.
            if (read == 0) {
                throw SystemError("The file \"" + path_ + "\" ends before the bytes asked for",
                                  ERROR_HANDLE_EOF);
            }
            done += read;
        }
        return bytes;
    }

private:
    UniqueKernelHandle handle_;
    std::string path_;
};

} // namespace

std::unique_ptr<InputFile> OpenInputFile(const std::string& path) {
    // While the handle is open, others may open the file for reading but not for writing.
    UniqueKernelHandle handle =
        win32::OwnFileHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) {
        win32::ThrowLastError("Cannot open the file \"" + path + "\"");
    }
    return std::make_unique<Win32InputFile>(std::move(handle), path);
}

} // namespace platform
