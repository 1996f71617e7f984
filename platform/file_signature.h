#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The public point of an ECDSA key on the curve P-256: X, then Y, 32 bytes each, the most
// significant byte first.
using P256PublicPoint = std::array<std::uint8_t, 64>;

// An ECDSA signature on P-256 in its fixed-size form: r, then s, 32 bytes each, the most
// significant byte first.
using P256Signature = std::array<std::uint8_t, 64>;

// Whether signature is what the key of publicPoint made of the SHA-256 digest of the file at path,
// checked by the system's own cryptography. The file cannot be written while it is read. Throws
// SystemError when the file cannot be read or the system cannot check signatures.
[[nodiscard]] bool IsFileSignedWith(const std::string& path, const P256PublicPoint& publicPoint,
                                    const P256Signature& signature);

// Whether signature is what the key of publicPoint made of the SHA-256 digest of bytes. Throws
// SystemError when the system cannot check signatures.
[[nodiscard]] bool IsSignedWith(std::string_view bytes, const P256PublicPoint& publicPoint,
                                const P256Signature& signature);

} // namespace platform
