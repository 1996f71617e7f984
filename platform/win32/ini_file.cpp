/*
 * Reads and writes the settings of the INI file at path_ through the Windows profile functions.
 * The integer and boolean calls convert to and from text and go through ReadString and
 * WriteString. Each call names the file anew, so nothing stays open between calls.
 */
#include "platform/ini_file.h"

#include "platform/exception.h"
#include "platform/text_rules.h"

#include <windows.h>

#include <array>

namespace platform {

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    // A value longer than 2047 characters comes back cut, because the last byte is kept for the
    // terminating null.
    std::array<char, 2048> buffer{};
    const DWORD length =
        GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                                 static_cast<DWORD>(buffer.size()), path_.c_str());
    return {buffer.data(), length};
}

std::int32_t IniFile::ReadInteger(const std::string& section, const std::string& key,
                                  std::int32_t defaultValue) const {
    // Text that TryToInteger rejects gives defaultValue rather than an error.
    return text::TryToInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key,
                       bool defaultValue) const {
    // A stored integer other than 0 counts as true, so 2 reads as true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    if (WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path_.c_str()) ==
        FALSE) {
        throw Exception("Unable to write to " + path_);
    }
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
    WriteString(section, key, text::FromInteger(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
    // The null value is what removes the key; an empty string would keep it with an empty value.
    WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, path_.c_str());
}

} // namespace platform
