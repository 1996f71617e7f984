/*
 * Judges a package file in two stages, first as a zip archive and then, when there is a key, by
 * its signature. The signature comes through a callback, so the same judgement serves a cached
 * package, whose signature is read from disk, and a download, whose signature is fetched. The
 * judgement returns defects as values; the download path turns them into exceptions and stores the
 * fetched signature once the package has passed.
 */
#include "lookup/package_policy.h"

#include "lookup/network_error.h"
#include "lookup/signature_encoding.h"
#include "lookup/zip_file_check.h"
#include "platform/file_signature.h"
#include "platform/files.h"

namespace {

// Packages are named by the last part of their address and of their path alike.
std::string NameOf(const std::string& pathOrUrl) {
    // Without a separator the search gives npos, and npos + 1 wraps to 0, so the whole text is the
    // name; "/files/a.zip" gives "a.zip".
    return pathOrUrl.substr(pathOrUrl.find_last_of("\\/") + 1);
}

std::optional<PackageDefect> ArchiveDefect(const std::string& path, PackagePlace place) {
    try {
        // The entries themselves are not needed: reading them is the test. Exceptions other than
        // the two caught below go on to the caller, so a failed read is not taken for a damaged
        // package.
        static_cast<void>(ZipFileEntries(path));
    } catch (const NotWholeZipArchive& notWhole) {
        const std::string lead = place == PackagePlace::Download
                                     ? "The answer is not a whole zip archive: "
                                     : "It is not a whole zip archive: ";
        return PackageDefect{.kind = PackageDefect::Kind::Damaged,
                             .reason = lead + notWhole.Defect()};
    } catch (const UnsafeZipEntry& unsafe) {
        return PackageDefect{.kind = PackageDefect::Kind::Damaged, .reason = unsafe.Message()};
    }
    return std::nullopt;
}

// Whether signature, the bytes of a .sig file, is key's signature of the file at path.
bool IsSignedWith(const PackageKey& key, const std::string& path, std::string_view signature) {
    const std::optional<platform::P256Signature> values = ParseEcdsaSignatureDer(signature);
    // Bytes that do not parse as a signature end the test before the file is looked at, and the
    // caller reports them as a signature that does not match.
    return values && platform::IsFileSignedWith(path, PublicPointOf(key), *values);
}

std::optional<PackageDefect> SignatureDefect(const std::string& path, const PackageKey& key,
                                             const SignatureSource& source) {
    const std::optional<std::string> signature = source.read();
    if (!signature) {
        return PackageDefect{.kind = PackageDefect::Kind::Unsigned,
                             .reason = "The package " + source.packageName +
                                       " is not signed by the publisher"};
    }
    if (!IsSignedWith(key, path, *signature)) {
        return PackageDefect{.kind = PackageDefect::Kind::Unsigned,
                             .reason =
                                 "The signature of " + source.packageName + " does not match it"};
    }
    return std::nullopt;
}

} // namespace

std::optional<PackageDefect> PackageFileDefect(const std::string& path, PackagePlace place,
                                               const PackageKey& key,
                                               const SignatureSource& signature) {
    // The archive comes first, so an error page sent in place of a package is reported as damaged,
    // not as unsigned, and no signature is fetched for it.
    if (std::optional<PackageDefect> defect = ArchiveDefect(path, place)) {
        return defect;
    }
    if (key.Empty()) {
        return std::nullopt;
    }
    return SignatureDefect(path, key, signature);
}

SignatureSource KeptSignature(const std::string& packagePath) {
    return {.packageName = NameOf(packagePath),
            .read = [signaturePath = SignaturePath(packagePath)]() -> std::optional<std::string> {
                const std::optional<std::uint64_t> size = platform::FileSize(signaturePath);
                if (!size) {
                    return std::nullopt;
                }
                // The size is tested before the read, so an oversized file is not loaded. It gives
                // the empty text because nothing would mean that the signature is missing.
                if (*size > kMaxSignatureSize) {
                    return std::string();
                }
                return platform::ReadFileBytes(signaturePath);
            }};
}

void RequireAcceptableDownload(const PackageKey& key, const HttpAddress& packageAddress,
                               const std::string& path, const std::string& packagePath,
                               const platform::StopSignal& stop) {
    std::optional<std::string> fetched;
    // The callback holds references to locals of this function, so it must not outlive the call.
    // It leaves a copy of the signature in fetched, to be saved below without a second request.
    const SignatureSource served{.packageName = NameOf(packageAddress.target), .read = [&] {
                                     HttpAddress signatureAddress = packageAddress;
                                     signatureAddress.target += ".sig";
                                     fetched = FetchSignatureFile(signatureAddress, stop);
                                     return fetched;
                                 }};
    if (const std::optional<PackageDefect> defect =
            PackageFileDefect(path, PackagePlace::Download, key, served)) {
        if (defect->kind == PackageDefect::Kind::Unsigned) {
            throw PackageSignatureError(defect->reason);
        }
        throw DamagedPackageError(defect->reason);
    }
    // Without a key the callback never runs and fetched stays empty, so no signature file is
    // written. A rejected package has already thrown.
    if (fetched) {
        platform::SaveBytesToFile(*fetched, SignaturePath(packagePath));
    }
}
