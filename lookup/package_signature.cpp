/*
 * Turns the built-in key into a curve point and fetches signature files into a size-limited sink
 * in memory. Failures that say something about the signature become return values; the other ones
 * stay exceptions.
 */
#include "lookup/package_signature.h"

#include "lookup/document_sink.h"
#include "lookup/http_exchange.h"
#include "lookup/http_status.h"
#include "lookup/network_error.h"
#include "lookup/signature_encoding.h"

namespace {

using http_status::kGone;
using http_status::kNotFound;

} // namespace

platform::P256PublicPoint PublicPointOf(const PackageKey& key) {
    const std::optional<platform::P256PublicPoint> point = ParsePublicKeyPem(key.pem);
    if (!point) {
        throw Exception("The publisher's key built into this program cannot be read");
    }
    return *point;
}

std::optional<std::string> FetchSignatureFile(const HttpAddress& address,
                                              const platform::StopSignal& stop) {
    DocumentSink sink(UrlOf(address), kMaxSignatureSize);
    try {
        PerformHttpGet(address, sink, kDocumentTimeLimits, stop);
    } catch (const HttpStatusError& error) {
        // Only these two statuses mean that no signature is published. Another one, such as 501,
        // is thrown on, so a server failure is not mistaken for an unsigned file.
        if (error.StatusCode() == kNotFound || error.StatusCode() == kGone) {
            return std::nullopt;
        }
        throw;
    } catch (const DocumentTooLargeError&) {
        // The bytes received so far are dropped with the sink, so a cut-off signature is never
        // returned.
        return std::string();
    }
    return sink.TakeText();
}

std::string SignaturePath(const std::string& packagePath) {
    return packagePath + ".sig";
}
