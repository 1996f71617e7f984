/*
 * Writes files front to back through an owned handle. CreateUniqueFile makes a new file and
 * OpenFileForAppending continues an existing one; both return a Win32OutputFile, whose writes
 * follow on from the handle's file position. Callers that need to know of a failed close must call
 * Close, since the destructor closes the handle without reporting anything.
 */
#include "platform/output_file.h"

#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"

#include <algorithm>

namespace platform {

namespace {

using win32::UniqueKernelHandle;

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

class Win32OutputFile : public OutputFile {
public:
    Win32OutputFile(UniqueKernelHandle handle, std::string path)
        : handle_(std::move(handle)), path_(std::move(path)) {}

    [[nodiscard]] const std::string& Path() const noexcept override { return path_; }

    void Write(std::string_view bytes) override {
        // WriteFile may take fewer bytes than offered and counts in a DWORD, so this goes on from
        // what was written, at most 1 GiB at a time.
        while (!bytes.empty()) {
            const auto count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
            DWORD written = 0;
            if (WriteFile(handle_.get(), bytes.data(), count, &written, nullptr) == FALSE) {
                win32::ThrowLastError("Cannot write the file " + Quoted(path_));
            }
            bytes.remove_prefix(written);
        }
    }

    // The handle leaves its owner before it is closed, so neither a second Close nor the
    // destructor closes it again, even after a failure.
    void Close() override {
        // Closing is where a full disk or a lost network share may first show.
        if (handle_ && CloseHandle(handle_.release()) == FALSE) {
            win32::ThrowLastError("Cannot close the file " + Quoted(path_));
        }
    }

private:
    UniqueKernelHandle handle_;
    std::string path_;
};

} // namespace

std::unique_ptr<OutputFile> CreateUniqueFile(const std::string& prefix, const std::string& suffix) {
    const std::string process = std::to_string(GetCurrentProcessId());
    // With prefix "log", process 1234 and suffix ".txt" the names tried are log1234-1.txt,
    // log1234-2.txt and so on. CREATE_NEW fails on a name that exists, so checking and creating
    // are one step and no existing file is overwritten.
    for (unsigned attempt = 1;; ++attempt) {
        std::string path = prefix;
        path += process;
        path += '-';
        path += std::to_string(attempt);
        path += suffix;
        UniqueKernelHandle handle =
            win32::OwnFileHandle(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (handle) {
            return std::make_unique<Win32OutputFile>(std::move(handle), std::move(path));
        }
        // Only a taken name is worth another try; other errors, or the 1000th taken name, end the
        // search.
        if (GetLastError() != ERROR_FILE_EXISTS || attempt == 1000) {
            win32::ThrowLastError("Cannot create the file " + Quoted(path));
        }
    }
}

std::unique_ptr<OutputFile> OpenFileForAppending(const std::string& path) {
    UniqueKernelHandle handle =
        win32::OwnFileHandle(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) {
        win32::ThrowLastError("Cannot open the file " + Quoted(path));
    }
    // The position is set to the end just once; sharing for reading only keeps other handles from
    // writing after that.
    if (SetFilePointerEx(handle.get(), LARGE_INTEGER{}, nullptr, FILE_END) == FALSE) {
        win32::ThrowLastError("Cannot open the file " + Quoted(path));
    }
    return std::make_unique<Win32OutputFile>(std::move(handle), path);
}

} // namespace platform
