#pragma once

#include "platform/file_signature.h"

#include <string>
#include <string_view>

namespace test_support {

// The DER of an ECDSA-Sig-Value of r and s, as OpenSSL writes a signature: each integer in its
// shortest form, a zero byte before one whose first byte is 0x80 or more.
std::string EcdsaSignatureDer(const platform::P256Signature& signature);

// The bytes that hexadecimal digits (two a byte, nothing between them) stand for.
std::string FromHex(std::string_view hex);

} // namespace test_support
