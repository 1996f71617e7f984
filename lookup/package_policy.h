#pragma once

#include "lookup/package_signature.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class StopSignal;
} // namespace platform

// Where a package file is judged: as the answer of a download before it is kept, or in the cache
// before it is used. The reasons speak of it as such.
enum class PackagePlace : std::uint8_t { Download, Cache };

// A package's signature as the policy reads it: the package's name as the reasons give it, and the
// bytes of the signature, nothing when there is none and the empty text when there is more than a
// signature can be.
struct SignatureSource {
    std::string packageName;
    std::function<std::optional<std::string>()> read;
};

// What is wrong with a package file: Damaged when it is not one whole zip archive or a name of an
// entry breaks a rule of lookup/zip_entry_names.h, Unsigned when its signature is missing or is not
// the key's signature of its bytes.
struct PackageDefect {
    enum class Kind : std::uint8_t { Damaged, Unsigned };
    Kind kind = Kind::Damaged;
    std::string reason;
};

// The one rule of which package files may be kept and unpacked: what is wrong with the file at
// path, nothing when it is acceptable. In turn: "The answer is not a whole zip archive: " (at a
// download) or "It is not a whole zip archive: " (in the cache) and the defect; the UnsafeZipEntry
// message of a name that breaks a rule; and with a key, "The package <name> is not signed by the
// publisher" or "The signature of <name> does not match it". The signature is read only when a key
// is given and the file passed the rest. A file that cannot be read fails with SystemError; a
// signature fails as its source does.
[[nodiscard]] std::optional<PackageDefect> PackageFileDefect(const std::string& path,
                                                             PackagePlace place,
                                                             const PackageKey& key,
                                                             const SignatureSource& signature);

// The signature kept beside the package at packagePath (SignaturePath), named by its path.
[[nodiscard]] SignatureSource KeptSignature(const std::string& packagePath);

// The policy at a download, over the file at path that is to become the package at packagePath,
// fetched from packageAddress: DamagedPackageError or PackageSignatureError with the reason. With a
// key, the signature comes from the package's target + ".sig" (FetchSignatureFile, ended by stop)
// and is kept at SignaturePath(packagePath) once the package has passed; a failed exchange is the
// network error it is.
void RequireAcceptableDownload(const PackageKey& key, const HttpAddress& packageAddress,
                               const std::string& path, const std::string& packagePath,
                               const platform::StopSignal& stop);
