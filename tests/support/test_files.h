#pragma once

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// The bytes of a file; throws std::runtime_error when it cannot be read.
[[nodiscard]] std::string ReadFileBytes(const std::string& path);

// Replaces the file by exactly these bytes; throws std::runtime_error on failure.
void WriteFileBytes(const std::string& path, const std::string& bytes);

// The lines of text, each ended by CR LF.
[[nodiscard]] std::string CrLfLines(const std::vector<std::string>& lines);

// The lines of a text file that are not empty. Throws std::runtime_error when a line break is not
// CR LF or the last line has none.
[[nodiscard]] std::vector<std::string> NonEmptyCrLfLines(const std::string& path);

void MakeDirectory(const std::string& path);

[[nodiscard]] bool PathExists(const std::string& path);

struct FileFlags {
    bool readOnly = false;
    bool hidden = false;
    bool system = false;
};

// Gives the file exactly these attribute flags; throws std::runtime_error on failure.
void SetFileFlags(const std::string& path, FileFlags flags);

// Keeps a file open without sharing it, so that every other attempt to open it fails.
class ExclusiveFileLock {
public:
    explicit ExclusiveFileLock(const std::string& path);
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock(ExclusiveFileLock&&) = delete;
    ExclusiveFileLock& operator=(ExclusiveFileLock&&) = delete;
    ~ExclusiveFileLock();

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

} // namespace testing_support
