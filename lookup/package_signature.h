#pragma once

#include "lookup/http_address.h"
#include "platform/file_signature.h"
#include "platform/tcp_connection.h"

#include <optional>
#include <string>
#include <string_view>

// The key packages must be signed with: the publisher's public key as the build embedded it, the
// text of a PEM file. Empty in a program built without one, which neither fetches nor checks a
// signature.
struct PackageKey {
    std::string_view pem;

    [[nodiscard]] bool Empty() const noexcept { return pem.empty(); }
};

// A signature is a few dozen bytes; a server that sends more sends no signature.
inline constexpr std::size_t kMaxSignatureSize = 1024;

// The public point of key; Exception when the key built into the program cannot be read.
[[nodiscard]] platform::P256PublicPoint PublicPointOf(const PackageKey& key);

// The signature file published at url, of at most kMaxSignatureSize bytes; nothing when the server
// has none (404, 410). A larger one is the signature of nothing: the empty text. A failed exchange
// is the network error it is, and stop ends it with TransferCancelled.
[[nodiscard]] std::optional<std::string> FetchSignatureFile(const HttpAddress& address,
                                                            const platform::StopSignal& stop);

// Where the signature of the package at packagePath is kept: beside it, its name followed by
// ".sig", as the server publishes it beside the package.
[[nodiscard]] std::string SignaturePath(const std::string& packagePath);

// The wildcard pattern of the signatures kept in a cache directory.
inline constexpr std::string_view kKeptSignaturePattern = "*.zip.sig";
