// Feeds arbitrary bytes to what reads the publisher's key and a package's signature. Besides the
// sanitizers' findings: DER has one encoding of each signature, so a signature that reads must be
// exactly the encoding of what was read.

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
    return 0;
}
