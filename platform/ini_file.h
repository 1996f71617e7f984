#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A Windows INI file read and written through the system's profile functions. Nothing is kept in
// memory: every read and every write opens the file anew, so other lines of the file stay as they
// are and section and key names match without regard to letter case.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    [[nodiscard]] const std::string& Path() const noexcept { return path_; }

    // The value of the key, at most 2047 characters; defaultValue only when the key is missing.
    [[nodiscard]] std::string ReadString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue) const;
    // The value as a whole number, or defaultValue when it is missing or no number.
    [[nodiscard]] std::int32_t ReadInteger(const std::string& section, const std::string& key,
                                           std::int32_t defaultValue) const;
    // Any number other than 0 is true; a value that is no number gives defaultValue.
    [[nodiscard]] bool ReadBool(const std::string& section, const std::string& key,
                                bool defaultValue) const;

    // Each write throws Exception "Unable to write to <path>" when the system refuses it.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
    // Writes "1" or "0".
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Removes the key if it is there; a failure is not reported.
    void DeleteKey(const std::string& section, const std::string& key);

private:
    std::string path_;
};

} // namespace platform
