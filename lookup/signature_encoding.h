#pragma once

#include "platform/file_signature.h"

#include <optional>
#include <string_view>

// The publisher's key and a package's signature come as OpenSSL writes them; the system checks
// them in fixed-size forms. These read the one into the other, strictly: whatever does not
// encode exactly one such value, in the one way DER allows, is refused.

// The public key of a PEM file as "openssl ec -pubout" writes it: a SubjectPublicKeyInfo of an
// ECDSA key on P-256, its point uncompressed. Text around the PEM block is passed over.
[[nodiscard]] std::optional<platform::P256PublicPoint> ParsePublicKeyPem(std::string_view pem);

// A signature as "openssl dgst -sha256 -sign" writes it: the DER of an ECDSA-Sig-Value, the
// sequence of the two positive integers r and s, none longer than 32 bytes.
[[nodiscard]] std::optional<platform::P256Signature> ParseEcdsaSignatureDer(std::string_view der);
