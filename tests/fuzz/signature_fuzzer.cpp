// Feeds arbitrary bytes to what reads the publisher's key, a package's signature and a revision
// document's. Besides the sanitizers' findings: DER has one encoding of each signature, so a
// signature that reads must be exactly the encoding of what was read; and a document's signature
// that reads is its line and its signature's bytes, nothing lost or added, with the time its line
// names.

#include "lookup/document_signature.h"
#include "lookup/signature_encoding.h"
#include "tests/support/signature_der.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto signature = ParseEcdsaSignatureDer(bytes);
    if (signature && test_support::EcdsaSignatureDer(*signature) != bytes) {
        std::abort();
    }
    static_cast<void>(ParsePublicKeyPem(bytes));
    const auto document = ParseDocumentSignature(bytes);
    if (document && (document->signedLine + document->der != bytes ||
                     ParseUtcTime(document->validUntilText) != document->validUntil)) {
        std::abort();
    }
    return 0;
}
