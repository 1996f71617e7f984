#include "lookup/signature_encoding.h"

#include "lookup/base64.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

constexpr std::string_view kPemBegin = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view kPemEnd = "-----END PUBLIC KEY-----";

// DER allows one encoding of a P-256 key with its curve named: everything but the point is fixed.
// The sequence of the algorithm (id-ecPublicKey, prime256v1), then a bit string of 66 bytes: no
// unused bits, and 04 for an uncompressed point.
constexpr std::array<std::uint8_t, 27> kP256KeyInfoPrefix = {
    0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x02, 0x01, 0x06,
    0x08, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00, 0x04};

constexpr std::uint8_t kSequenceTag = 0x30;
constexpr std::uint8_t kIntegerTag = 0x02;
constexpr std::size_t kScalarSize = 32;

// Reads DER encodings one after the other.
class DerReader {
public:
    explicit DerReader(std::string_view bytes) : bytes_(bytes) {}

    [[nodiscard]] bool AtEnd() const noexcept { return bytes_.empty(); }

    // The contents of the next encoding when it has tag; a length is always in its short form here,
    // which DER requires for every length below 128.
    std::optional<std::string_view> Take(std::uint8_t tag) {
        if (bytes_.size() < 2 || static_cast<std::uint8_t>(bytes_[0]) != tag) {
            return std::nullopt;
        }
        const auto length = static_cast<std::uint8_t>(bytes_[1]);
        if (length >= 0x80 || bytes_.size() - 2 < length) {
            return std::nullopt;
        }
        const std::string_view contents = bytes_.substr(2, length);
        bytes_.remove_prefix(2 + std::size_t{length});
        return contents;
    }

private:
    std::string_view bytes_;
};

// A positive integer of at most 32 bytes, in its shortest two's complement encoding, written
// right-aligned into scalar.
bool TakeScalar(DerReader& reader, std::span<std::uint8_t, kScalarSize> scalar) {
    std::optional<std::string_view> contents = reader.Take(kIntegerTag);
    if (!contents || contents->empty()) {
        return false;
    }
    const auto first = static_cast<std::uint8_t>(contents->front());
    if ((first & 0x80U) != 0) {
        return false; // negative
    }
    if (first == 0 && contents->size() > 1) {
        if ((static_cast<std::uint8_t>((*contents)[1]) & 0x80U) == 0) {
            return false; // a leading zero that does not keep the value positive
        }
        contents->remove_prefix(1);
    }
    if (contents->size() > kScalarSize || *contents == std::string_view("\0", 1)) {
        return false;
    }
    std::ranges::copy(*contents, scalar.end() - static_cast<std::ptrdiff_t>(contents->size()));
    return true;
}

} // namespace

std::optional<platform::P256PublicPoint> ParsePublicKeyPem(std::string_view pem) {
    const std::size_t begin = pem.find(kPemBegin);
    if (begin == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t body = begin + kPemBegin.size();
    const std::size_t end = pem.find(kPemEnd, body);
    if (end == std::string_view::npos || pem.find(kPemBegin, body) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::string> der = DecodeBase64(pem.substr(body, end - body));
    platform::P256PublicPoint point{};
    if (!der || der->size() != kP256KeyInfoPrefix.size() + point.size() ||
        !std::ranges::equal(der->substr(0, kP256KeyInfoPrefix.size()), kP256KeyInfoPrefix,
                            [](char byte, std::uint8_t fixed) {
                                return static_cast<std::uint8_t>(byte) == fixed;
                            })) {
        return std::nullopt;
    }
    std::ranges::copy(der->substr(kP256KeyInfoPrefix.size()), point.begin());
    return point;
}

std::optional<platform::P256Signature> ParseEcdsaSignatureDer(std::string_view der) {
    DerReader outer(der);
    const std::optional<std::string_view> sequence = outer.Take(kSequenceTag);
    if (!sequence || !outer.AtEnd()) {
        return std::nullopt;
    }
    DerReader integers(*sequence);
    platform::P256Signature signature{};
    const std::span<std::uint8_t, 2 * kScalarSize> rs(signature);
    if (!TakeScalar(integers, rs.first<kScalarSize>()) ||
        !TakeScalar(integers, rs.last<kScalarSize>()) || !integers.AtEnd()) {
        return std::nullopt;
    }
    return signature;
}
