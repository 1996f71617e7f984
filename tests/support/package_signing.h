#pragma once

#include "lookup/package_signature.h"
#include "tests/support/test_package_keys.h"

#include <string>
#include <string_view>

namespace test_support {

enum class Signer { Publisher, OtherPublisher };

// The key of the tests' publisher, as the tests' keyed program embeds it.
inline constexpr PackageKey kTestPackageKey{kPublisherKeyPem};

// The signature that tools/sign-package.sh makes of bytes with signer's private key: the DER of an
// ECDSA signature of their SHA-256 digest. Made by the system's cryptography, as the program
// checks it; throws std::runtime_error when that fails.
std::string PackageSignature(std::string_view bytes, Signer signer = Signer::Publisher);

// The signature file that tools/sign-package.sh --document makes of document: the line "valid
// until <validUntil>" (as "YYYY-MM-DDTHH:MM:SSZ"), then signer's signature of that line and the
// document.
std::string DocumentSignature(std::string_view document, std::string_view validUntil,
                              Signer signer = Signer::Publisher);

// The time hours from now, as a signature's line gives it; in the past for negative hours.
std::string UtcTimeFromNow(int hours);

} // namespace test_support
