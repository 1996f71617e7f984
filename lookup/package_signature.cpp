#include "lookup/package_signature.h"

#include "lookup/document_sink.h"
#include "lookup/http_exchange.h"
#include "lookup/http_status.h"
#include "lookup/network_error.h"
#include "lookup/signature_encoding.h"
#include "platform/file_signature.h"
#include "platform/files.h"

namespace {

using http_status::kGone;
using http_status::kNotFound;

// Packages are named by the last part of their address and of their path alike.
std::string NameOf(const std::string& pathOrUrl) {
    return pathOrUrl.substr(pathOrUrl.find_last_of("\\/") + 1);
}

std::string NotSigned(const std::string& name) {
    return "The package " + name + " is not signed by the publisher";
}

std::string DoesNotMatch(const std::string& name) {
    return "The signature of " + name + " does not match it";
}

// Whether signature, the bytes of a .sig file, is key's signature of the file at path.
bool IsSignedWith(const PackageKey& key, const std::string& path, std::string_view signature) {
    const std::optional<platform::P256Signature> values = ParseEcdsaSignatureDer(signature);
    return values && platform::IsFileSignedWith(path, PublicPointOf(key), *values);
}

std::string FetchSignature(const HttpAddress& address, const std::string& name,
                           const platform::StopSignal& stop) {
    std::optional<std::string> signature = FetchSignatureFile(address, stop);
    if (!signature) {
        throw PackageSignatureError(NotSigned(name));
    }
    return std::move(*signature);
}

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
        if (error.StatusCode() == kNotFound || error.StatusCode() == kGone) {
            return std::nullopt;
        }
        throw;
    } catch (const DocumentTooLargeError&) {
        return std::string();
    }
    return sink.TakeText();
}

std::string SignaturePath(const std::string& packagePath) {
    return packagePath + ".sig";
}

void RequireSignedDownload(const PackageKey& key, const HttpAddress& packageAddress,
                           const std::string& path, const std::string& packagePath,
                           const platform::StopSignal& stop) {
    const std::string name = NameOf(packageAddress.target);
    HttpAddress signatureAddress = packageAddress;
    signatureAddress.target += ".sig";
    const std::string signature = FetchSignature(signatureAddress, name, stop);
    if (!IsSignedWith(key, path, signature)) {
        throw PackageSignatureError(DoesNotMatch(name));
    }
    platform::SaveBytesToFile(signature, SignaturePath(packagePath));
}

std::string KeptSignatureDefect(const PackageKey& key, const std::string& packagePath) {
    const std::string name = NameOf(packagePath);
    const std::string signaturePath = SignaturePath(packagePath);
    const std::optional<std::uint64_t> size = platform::FileSize(signaturePath);
    if (!size) {
        return NotSigned(name);
    }
    if (*size > kMaxSignatureSize) {
        return DoesNotMatch(name);
    }
    const std::string signature = platform::ReadFileBytes(signaturePath);
    return IsSignedWith(key, packagePath, signature) ? std::string() : DoesNotMatch(name);
}
