/*
 * Reads and writes whole files byte for byte, checks CR LF text, and puts files into states that
 * tests need, such as hidden or locked. The streams are opened in binary mode, because text mode
 * on Windows would translate the very line breaks that the CR LF functions deal with. Failures
 * throw, except in PathExists, which answers false.
 */
#include "tests/support/test_files.h"

#include "platform/win32/scoped_handles.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

std::string ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends up here: the stream is then in a failed state and write does
    // nothing.
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// "a\r\n\r\nb\r\n" gives "a" and "b"; an empty file gives no lines and no error.
std::vector<std::string> NonEmptyCrLfLines(const std::string& path) {
    const std::string bytes = ReadFileBytes(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        // Reached when text remains after the last CR LF, such as the "b" in "a\r\nb".
        if (end == std::string::npos) {
            throw std::runtime_error(path + " does not end with CR LF");
        }
        std::string line = bytes.substr(start, end - start);
        // The piece ends before the first CR LF, so a CR or LF inside it stands alone, as in
        // "a\nb\r\n".
        if (line.find_first_of("\r\n") != std::string::npos) {
            throw std::runtime_error(path + " has a lone line break in: " + line);
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
        start = end + 2;
    }
    return lines;
}

// Creates one level only: the parent must exist, and a directory that is already there counts as a
// failure.
void MakeDirectory(const std::string& path) {
    if (!CreateDirectoryA(path.c_str(), nullptr)) {
        throw std::runtime_error("cannot create directory " + path);
    }
}

// True for files and directories alike.
bool PathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void SetFileFlags(const std::string& path, FileFlags flags) {
    // FILE_ATTRIBUTE_NORMAL is valid only by itself, so it serves the case without flags and is
    // not combined with the others.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (flags.readOnly || flags.hidden || flags.system) {
        attributes = (flags.readOnly ? FILE_ATTRIBUTE_READONLY : 0) |
                     (flags.hidden ? FILE_ATTRIBUTE_HIDDEN : 0) |
                     (flags.system ? FILE_ATTRIBUTE_SYSTEM : 0);
    }
    if (!SetFileAttributesA(path.c_str(), attributes)) {
        throw std::runtime_error("cannot set the attributes of " + path);
    }
}

struct ExclusiveFileLock::Handle {
    platform::win32::UniqueKernelHandle file;
};

// Share mode 0 is what keeps others out, and the call fails if the file is already open elsewhere.
// OPEN_ALWAYS creates a missing file, which remains, empty, after the lock ends.
ExclusiveFileLock::ExclusiveFileLock(const std::string& path)
    : handle_(std::make_unique<Handle>(platform::win32::OwnFileHandle(
          CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr)))) {
    if (!handle_->file) {
        throw std::runtime_error("cannot lock " + path);
    }
}

// Closing the handle ends the lock. The destructor is defined here because Handle is an incomplete
// type in the header.
ExclusiveFileLock::~ExclusiveFileLock() = default;

} // namespace testing_support
