#include "platform/version_resource.h"

#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// The bytes from text up to the end of data. A damaged resource can make the version functions
// point outside the block they were given; such a value is treated as missing.
std::size_t BytesLeftInBlock(const std::vector<char>& data, const char* text) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data.data());
    const auto end = begin + data.size();
    const auto position = reinterpret_cast<std::uintptr_t>(text);
    if (position < begin || position >= end) {
        return 0;
    }
    return end - position;
}

} // namespace

std::string QueryVersionString(const std::string& fileName, const std::string& valuePath) {
    const DWORD size = GetFileVersionInfoSizeA(fileName.c_str(), nullptr);
    if (size == 0) {
        return {};
    }
    std::vector<char> data(size);
    if (GetFileVersionInfoA(fileName.c_str(), 0, size, data.data()) == FALSE) {
        return {};
    }
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueA(data.data(), valuePath.c_str(), &value, &length) == FALSE ||
        value == nullptr || length == 0) {
        return {};
    }
    // The length counts characters of the stored text, not bytes of its conversion to the code
    // page, so the zero byte alone ends the text.
    const auto* text = static_cast<const char*>(value);
    const std::string_view rest(text, BytesLeftInBlock(data, text));
    return std::string(rest.substr(0, rest.find('\0')));
}

} // namespace platform
