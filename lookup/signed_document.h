#pragma once

#include "lookup/package_signature.h"
#include "platform/stop_signal.h"

#include <cstdint>
#include <string>
#include <string_view>

// Checks that document, fetched from url, is signed with key by the signature published at url +
// ".sig" (DocumentSignature) and that the signature has not expired at now (seconds since 1970,
// UTC). DocumentSignatureError "The revision document <url> is not signed by the publisher" when
// the server has none, "The signature of the revision document <url> does not match it" when it
// is not key's signature of the document and its line, "The signature of the revision document
// <url> expired at <time>" when its time has passed; a failed exchange is the network error it
// is, and stop ends it with TransferCancelled.
void RequireSignedDocument(const PackageKey& key, const std::string& url, std::string_view document,
                           std::int64_t now, const platform::StopSignal& stop);
