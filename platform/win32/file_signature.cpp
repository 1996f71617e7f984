#include "platform/file_signature.h"

#include "platform/input_file.h"
#include "platform/system_error.h"
#include "platform/win32/cng_handles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

using win32::UniqueAlgorithm;
using win32::UniqueCryptoKey;
using win32::UniqueHash;

using Sha256Digest = std::array<std::uint8_t, 32>;

// Pieces as large as a package's transfer uses: the digest of a large package costs few calls.
constexpr std::size_t kReadPieceSize = std::size_t{1024} * 1024;

// CNG reports NTSTATUS codes, which the system's message table for Win32 errors does not hold.
void RequireCngSuccess(NTSTATUS status, const std::string& what) {
    // NTSTATUS values with the top bit set are warnings and errors, negative as a signed number;
    // success and informational codes are zero or above.
    if (status >= 0) {
        return;
    }
    // Room for "0x", eight hexadecimal digits and the terminating zero: 2 + 8 + 1 = 11.
    std::array<char, 11> code{};
    std::snprintf(code.data(), code.size(), "0x%08lX", static_cast<unsigned long>(status));
    throw SystemError(what + ": the system's cryptography failed with status " + code.data(),
                      static_cast<std::uint32_t>(status));
}

UniqueAlgorithm OpenAlgorithm(LPCWSTR name, const std::string& what) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    RequireCngSuccess(BCryptOpenAlgorithmProvider(&algorithm, name, nullptr, 0), what);
    return UniqueAlgorithm(algorithm);
}

// The SHA-256 digest of the bytes that feed hands to the function it is given, piece by piece.
template <typename Feed> Sha256Digest Digest(const Feed& feed, const std::string& what) {
    const UniqueAlgorithm algorithm = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM, what);
    BCRYPT_HASH_HANDLE hashHandle = nullptr;
    RequireCngSuccess(BCryptCreateHash(algorithm.get(), &hashHandle, nullptr, 0, nullptr, 0, 0),
                      what);
    const UniqueHash hash(hashHandle);
    feed([&](std::string_view piece) {
        // CNG takes the bytes it only reads through a pointer to modifiable ones.
        auto* const bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(piece.data()));
        RequireCngSuccess(BCryptHashData(hash.get(), bytes, static_cast<ULONG>(piece.size()), 0),
                          what);
    });
    Sha256Digest digest{};
    RequireCngSuccess(BCryptFinishHash(hash.get(), digest.data(), digest.size(), 0), what);
    return digest;
}

Sha256Digest FileDigest(const std::string& path, const std::string& what) {
    const std::unique_ptr<InputFile> file = OpenInputFile(path);
    return Digest(
        [&file](const auto& hashPiece) {
            const std::uint64_t size = file->Size();
            for (std::uint64_t offset = 0; offset < size;) {
                const auto length = static_cast<std::size_t>(
                    std::min<std::uint64_t>(size - offset, kReadPieceSize));
                hashPiece(file->Read(offset, length));
                offset += length;
            }
        },
        what);
}

UniqueCryptoKey ImportPublicKey(BCRYPT_ALG_HANDLE algorithm, const P256PublicPoint& publicPoint,
                                const std::string& what) {
    // The blob is this header followed directly by the X and Y coordinates, and the header holds
    // the length of one coordinate. A 64-byte point gives 32 here and a blob of 8 + 64 = 72 bytes.
    const BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC,
                                    static_cast<ULONG>(publicPoint.size() / 2)};
    std::vector<UCHAR> blob(sizeof header + publicPoint.size());
    std::memcpy(blob.data(), &header, sizeof header);
    std::ranges::copy(publicPoint, blob.begin() + sizeof header);
    BCRYPT_KEY_HANDLE key = nullptr;
    RequireCngSuccess(BCryptImportKeyPair(algorithm, nullptr, BCRYPT_ECCPUBLIC_BLOB, &key,
                                          blob.data(), static_cast<ULONG>(blob.size()), 0),
                      what);
    return UniqueCryptoKey(key);
}

bool IsDigestSignedWith(const Sha256Digest& digest, const P256PublicPoint& publicPoint,
                        const P256Signature& signature, const std::string& what) {
    const UniqueAlgorithm algorithm = OpenAlgorithm(BCRYPT_ECDSA_P256_ALGORITHM, what);
    const UniqueCryptoKey key = ImportPublicKey(algorithm.get(), publicPoint, what);
    Sha256Digest hashed = digest;
    P256Signature checked = signature;
    // A signature the key did not make, and one that is no signature at all (r or s out of range),
    // fail alike: either way the bytes are not the publisher's.
    return BCryptVerifySignature(key.get(), nullptr, hashed.data(), hashed.size(), checked.data(),
                                 checked.size(), 0) == 0;
}

} // namespace

bool IsFileSignedWith(const std::string& path, const P256PublicPoint& publicPoint,
                      const P256Signature& signature) {
    const std::string what = "Cannot check the signature of \"" + path + "\"";
    return IsDigestSignedWith(FileDigest(path, what), publicPoint, signature, what);
}

bool IsSignedWith(std::string_view bytes, const P256PublicPoint& publicPoint,
                  const P256Signature& signature) {
    const std::string what = "Cannot check a signature";
    const Sha256Digest digest = Digest([bytes](const auto& hashPiece) { hashPiece(bytes); }, what);
    return IsDigestSignedWith(digest, publicPoint, signature, what);
}

} // namespace platform
