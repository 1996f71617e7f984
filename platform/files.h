#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether path names something that exists and is not a directory.
[[nodiscard]] bool FileExists(const std::string& path);

// Whether path names an existing directory.
[[nodiscard]] bool DirectoryExists(const std::string& path);

// The size of the file at path; nothing when there is no file (or only a directory) there.
[[nodiscard]] std::optional<std::uint64_t> FileSize(const std::string& path);

// The working directory of the process as the system gives it: no trailing backslash except for
// the root of a drive.
[[nodiscard]] std::string CurrentDirectory();

// The whole file, byte for byte. Throws SystemError naming the file and the system's reason.
[[nodiscard]] std::string ReadFileBytes(const std::string& path);

// Whether a saved file must be on the disk itself before the save returns, so that a power cut
// right after it cannot take it back.
enum class Durability { Cached, OnDisk };

// Replaces the file at path by bytes. Throws SystemError naming the file and the system's reason.
void SaveBytesToFile(std::string_view bytes, const std::string& path,
                     Durability durability = Durability::Cached);

// Replaces the file at path by the lines, each followed by CR LF, as 8-bit text without a
// byte-order mark. Throws SystemError naming the file and the system's reason.
void SaveLinesToFile(const std::vector<std::string>& lines, const std::string& path,
                     Durability durability = Durability::Cached);

// Creates the directory at path; its parent must exist. Throws SystemError carrying the system's
// error code.
void MakeDirectory(const std::string& path);

// Copies source over target, replacing a file of that name; false when the system refused.
bool CopyFileReplacing(const std::string& source, const std::string& target);

// Renames source to target in one step, replacing a file named target.
void MoveFileReplacing(const std::string& source, const std::string& target);

// Removes a file if it can; for clean-up on paths that are already failing.
void DeleteFileQuietly(const std::string& path) noexcept;

// The names of the files directly in directory whose names end in ending, in any case of the
// letters A to Z, hidden, system and read-only ones included; subdirectories are left out whatever
// their names. Only the long names count: "notes.zipx", whose short name is NOTES~1.ZIP, does not
// end in ".zip". An unreadable or missing directory gives no names.
[[nodiscard]] std::vector<std::string> FilesEndingIn(const std::string& directory,
                                                     std::string_view ending);

} // namespace platform
