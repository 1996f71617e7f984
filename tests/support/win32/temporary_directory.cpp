/*
 * Creates uniquely named directories for tests, deletes them with their contents, and changes the
 * working directory for the length of a scope. TemporaryDirectory tries new names until one can be
 * created, and its destructor walks the tree with ScopedFind. Deleting ignores errors, so an entry
 * that cannot be removed stays behind together with the directories above it.
 */
#include "tests/support/temporary_directory.h"

#include "platform/win32/last_error.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <stdexcept>

namespace testing_support {
namespace {

// Owns a directory search. The constructor already puts the first entry into data, so callers use
// that entry before they call Next.
class ScopedFind {
public:
    ScopedFind(const std::string& pattern, WIN32_FIND_DATAA& data)
        : handle_(FindFirstFileA(pattern.c_str(), &data)) {}
    ScopedFind(const ScopedFind&) = delete;
    ScopedFind& operator=(const ScopedFind&) = delete;
    ScopedFind(ScopedFind&&) = delete;
    ScopedFind& operator=(ScopedFind&&) = delete;
    ~ScopedFind() {
        if (IsValid()) {
            FindClose(handle_);
        }
    }

    [[nodiscard]] bool IsValid() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
    bool Next(WIN32_FIND_DATAA& data) { return FindNextFileA(handle_, &data) != 0; }

private:
    HANDLE handle_;
};

// The pattern "*" also yields the directory itself and its parent; RemoveTree would otherwise
// descend into them.
bool IsDotEntry(const char* name) {
    const std::string entry(name);
    return entry == "." || entry == "..";
}

// Goes depth first, because RemoveDirectoryA takes only empty directories.
void RemoveTree(const std::string& directory) {
    WIN32_FIND_DATAA data{};
    ScopedFind find(directory + "\\*", data);
    for (bool found = find.IsValid(); found; found = find.Next(data)) {
        if (IsDotEntry(data.cFileName)) {
            continue;
        }
        const std::string path = directory + "\\" + data.cFileName;
        // DeleteFileA refuses read-only files. The directory test below still works, since data
        // holds the attributes from before this call.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            RemoveTree(path);
        } else {
            DeleteFileA(path.c_str());
        }
    }
    RemoveDirectoryA(directory.c_str());
}

std::string SystemTemporaryDirectory() {
    std::array<char, MAX_PATH + 1> buffer{};
    const DWORD length = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
    // When the buffer is too small, GetTempPathA returns the size it needs instead of the length
    // written.
    if (length == 0 || length > buffer.size()) {
        throw std::runtime_error("no temporary directory");
    }
    return {buffer.data(), length};
}

} // namespace

TemporaryDirectory::TemporaryDirectory() {
    // Shared by all objects of the process, so two directories made in the same tick still differ:
    // process 12 at tick 5000 gets names ending in "12-5000-0" and "12-5000-1".
    static std::atomic<unsigned> counter{0};
    const std::string base = SystemTemporaryDirectory() + "trvkau-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount64());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = base + "-" + std::to_string(counter++);
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
        // Only a name already taken makes another attempt worthwhile.
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            platform::win32::ThrowLastError("Cannot create " + candidate);
        }
    }
    throw std::runtime_error("no free name for a temporary directory");
}

TemporaryDirectory::~TemporaryDirectory() {
    RemoveTree(path_);
}

std::string TemporaryDirectory::operator/(const std::string& name) const {
    return path_ + "\\" + name;
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::string& directory) {
    std::array<char, MAX_PATH + 1> buffer{};
    const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
    previous_.assign(buffer.data(), length);
    if (!SetCurrentDirectoryA(directory.c_str())) {
        platform::win32::ThrowLastError("Cannot change to " + directory);
    }
}

// The working directory belongs to the whole process, and Windows does not remove one that is in
// use. An object that points into a TemporaryDirectory must therefore be destroyed before it,
// which declaring it later ensures.
ScopedCurrentDirectory::~ScopedCurrentDirectory() {
    SetCurrentDirectoryA(previous_.c_str());
}

} // namespace testing_support
