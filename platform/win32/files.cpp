#include "platform/files.h"

#include "platform/text_rules.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"

#include <windows.h>

#include <array>

namespace platform {
namespace {

DWORD AttributesOf(const std::string& path) {
    return GetFileAttributesA(path.c_str());
}

// A search handle must be closed with FindClose, not with CloseHandle as a file handle is, hence
// an owner type of its own.
struct FindCloseRelease {
    void operator()(HANDLE search) const noexcept { FindClose(search); }
};
using UniqueSearch = win32::UniqueHandle<HANDLE, FindCloseRelease>;

// The last line gets its line end too, and an empty list gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        joined += line;
        joined += "\r\n";
    }
    return joined;
}

} // namespace

bool FileExists(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included; without the first
    // test a missing path would pass for a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) == FALSE ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. A high part of 1
    // and a low part of 5 give 4294967301.
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32U) | data.nFileSizeLow;
}

std::string CurrentDirectory() {
    // The directory can change between the two calls; ask again until the buffer was large enough.
    std::string directory;
    // Starting at 0 makes the first call only ask for the size. For "C:\Game" it returns 8,
    // counting the terminating zero; the second call fills the buffer and returns 7, without it,
    // which ends the loop and becomes the final length.
    DWORD length = 0;
    do {
        directory.resize(length);
        length = GetCurrentDirectoryA(static_cast<DWORD>(directory.size()), directory.data());
        if (length == 0) {
            win32::ThrowLastError("Cannot read the current directory");
        }
    } while (length > directory.size());
    directory.resize(length);
    return directory;
}

void SaveBytesToFile(std::string_view bytes, const std::string& path, Durability durability) {
    // CREATE_ALWAYS empties an existing file at once, so its old contents are gone even if the
    // write then fails. Share mode 0 keeps others from opening it until the handle closes.
    const win32::UniqueKernelHandle file = win32::OwnFileHandle(CreateFileA(
        path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        win32::ThrowLastError("Cannot create file \"" + path + "\"");
    }
    DWORD written = 0;
    if (WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ==
            FALSE ||
        written != bytes.size()) {
        win32::ThrowLastError("Cannot write file \"" + path + "\"");
    }
    // Has to happen while the handle is open. Without it, the data may still be in the system's
    // cache when the function returns.
    if (durability == Durability::OnDisk && FlushFileBuffers(file.get()) == FALSE) {
        win32::ThrowLastError("Cannot write file \"" + path + "\"");
    }
}

void SaveLinesToFile(const std::vector<std::string>& lines, const std::string& path,
                     Durability durability) {
    SaveBytesToFile(JoinLines(lines), path, durability);
}

std::string ReadFileBytes(const std::string& path) {
    const win32::UniqueKernelHandle file =
        win32::OwnFileHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        win32::ThrowLastError("Cannot open file \"" + path + "\"");
    }
    std::string contents;
    std::array<char, 65536> buffer{};
    DWORD read = 0;
    do {
        if (ReadFile(file.get(), buffer.data(), buffer.size(), &read, nullptr) == FALSE) {
            win32::ThrowLastError("Cannot read file \"" + path + "\"");
        }
        contents.append(buffer.data(), read);
    } while (read != 0);
    return contents;
}

void MakeDirectory(const std::string& path) {
    if (CreateDirectoryA(path.c_str(), nullptr) == FALSE) {
        win32::ThrowLastError("Cannot create directory \"" + path + "\"");
    }
}

bool CopyFileReplacing(const std::string& source, const std::string& target) {
    return CopyFileA(source.c_str(), target.c_str(), FALSE) != FALSE;
}

void MoveFileReplacing(const std::string& source, const std::string& target) {
    // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of turning into a copy
    // and a delete.
    if (MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) == FALSE) {
        win32::ThrowLastError("Cannot replace the file \"" + target + "\"");
    }
}

void DeleteFileQuietly(const std::string& path) noexcept {
    DeleteFileA(path.c_str());
}

std::vector<std::string> FilesEndingIn(const std::string& directory, std::string_view ending) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry{};
    // The system's wildcards match the short names too; they only narrow the search here.
    const std::string search = directory + "\\*" + std::string(ending);
    HANDLE first = FindFirstFileA(search.c_str(), &entry);
    if (first == INVALID_HANDLE_VALUE) {
        return names;
    }
    const UniqueSearch owner(first);
    do {
        const std::string_view name(static_cast<const char*>(entry.cFileName));
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            name.size() >= ending.size() &&
            text::EqualIgnoringCase(name.substr(name.size() - ending.size()), ending)) {
            names.emplace_back(name);
        }
    } while (FindNextFileA(owner.get(), &entry) != FALSE);
    return names;
}

} // namespace platform
