#pragma once

#include <optional>
#include <string>
#include <string_view>

// Base64 with the standard alphabet and padding.

[[nodiscard]] std::string EncodeBase64(std::string_view bytes);

// The bytes of base64 text, which may be broken into lines; nothing when a character is not
// base64, the padding is not where it belongs or the bits it leaves over are not zero.
[[nodiscard]] std::optional<std::string> DecodeBase64(std::string_view text);
