#pragma once

#include <string_view>

// The publisher's public key, the text of the PEM file TRVKAU_PACKAGE_PUBLIC_KEY named when the
// program was built; empty when it named none. Each build of the program links a source of its
// own generated from package_public_key.cpp.in, so that one build can make programs with other
// keys.
extern const std::string_view kPackagePublicKeyPem;
