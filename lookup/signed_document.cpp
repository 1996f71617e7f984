#include "lookup/signed_document.h"

#include "lookup/document_signature.h"
#include "lookup/network_error.h"
#include "lookup/signature_encoding.h"
#include "platform/file_signature.h"

#include <optional>

namespace {

bool IsSignedWith(const PackageKey& key, const DocumentSignature& signature,
                  std::string_view document) {
    const std::optional<platform::P256Signature> values = ParseEcdsaSignatureDer(signature.der);
    return values && platform::IsSignedWith(SignedDocumentBytes(signature, document),
                                            PublicPointOf(key), *values);
}

} // namespace

void RequireSignedDocument(const PackageKey& key, const std::string& url, std::string_view document,
                           std::int64_t now, const platform::StopSignal& stop) {
    const std::optional<std::string> file =
        FetchSignatureFile(ParseHttpAddress(url + ".sig"), stop);
    if (!file) {
        throw DocumentSignatureError("The revision document " + url +
                                     " is not signed by the publisher");
    }
    const std::optional<DocumentSignature> signature = ParseDocumentSignature(*file);
    if (!signature || !IsSignedWith(key, *signature, document)) {
        throw DocumentSignatureError("The signature of the revision document " + url +
                                     " does not match it");
    }
    if (now > signature->validUntil) {
        throw DocumentSignatureError("The signature of the revision document " + url +
                                     " expired at " + signature->validUntilText);
    }
}
