/*
 * Signs bytes with one of two fixed private keys through Windows CNG. PackageSignature does the
 * work: it hashes the bytes with SHA-256, imports the chosen key, signs the digest and has the raw
 * signature turned into DER. DocumentSignature puts an expiry line before the document and signs
 * both together; UtcTimeFromNow writes a time in the form that line takes. A CNG call that fails
 * ends the signing with the exception thrown by Require.
 */
#include "tests/support/package_signing.h"

#include "tests/support/signature_der.h"

#include "platform/win32/cng_handles.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace test_support {

namespace {

// Negative NTSTATUS values are warnings and errors; zero and positive ones pass. The message gives
// the status as an unsigned decimal, so 0xC0000022 reads 3221225506.
void Require(NTSTATUS status, const char* what) {
    if (status < 0) {
        throw std::runtime_error(std::string(what) + " failed with status " +
                                 std::to_string(static_cast<unsigned long>(status)));
    }
}

using platform::win32::UniqueAlgorithm;
using platform::win32::UniqueCryptoKey;
using platform::win32::UniqueHash;

UniqueAlgorithm OpenAlgorithm(LPCWSTR name) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    Require(BCryptOpenAlgorithmProvider(&algorithm, name, nullptr, 0), "opening an algorithm");
    return UniqueAlgorithm(algorithm);
}

} // namespace

std::string PackageSignature(std::string_view bytes, Signer signer) {
    const std::array<std::uint8_t, 96>& privateKey =
        signer == Signer::Publisher ? kPublisherPrivateKey : kOtherPublisherPrivateKey;
    const UniqueAlgorithm sha256 = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM);
    BCRYPT_HASH_HANDLE hashHandle = nullptr;
    Require(BCryptCreateHash(sha256.get(), &hashHandle, nullptr, 0, nullptr, 0, 0), "hashing");
    const UniqueHash hash(hashHandle);
    // BCryptHashData takes a pointer to non-const bytes, hence the copy.
    std::string hashed(bytes);
    std::array<UCHAR, 32> digest{};
    Require(BCryptHashData(hash.get(), reinterpret_cast<PUCHAR>(hashed.data()),
                           static_cast<ULONG>(hashed.size()), 0),
            "hashing");
    Require(BCryptFinishHash(hash.get(), digest.data(), digest.size(), 0), "hashing");

    const UniqueAlgorithm ecdsa = OpenAlgorithm(BCRYPT_ECDSA_P256_ALGORITHM);
    // The blob to import is this header, then X, Y and the private number: three parts of 32
    // bytes, the 96 of privateKey. The 32 here is the length of one part.
    const BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PRIVATE_P256_MAGIC, 32};
    std::vector<UCHAR> blob(sizeof header + privateKey.size());
    std::memcpy(blob.data(), &header, sizeof header);
    std::memcpy(blob.data() + sizeof header, privateKey.data(), privateKey.size());
    BCRYPT_KEY_HANDLE keyHandle = nullptr;
    Require(BCryptImportKeyPair(ecdsa.get(), nullptr, BCRYPT_ECCPRIVATE_BLOB, &keyHandle,
                                blob.data(), static_cast<ULONG>(blob.size()), 0),
            "importing the private key");
    const UniqueCryptoKey key(keyHandle);

    // CNG writes r and s one after the other at fixed width, so the result still has to be
    // converted to DER.
    platform::P256Signature signature{};
    ULONG length = 0;
    Require(BCryptSignHash(key.get(), nullptr, digest.data(), digest.size(), signature.data(),
                           signature.size(), &length, 0),
            "signing");
    return EcdsaSignatureDer(signature);
}

std::string DocumentSignature(std::string_view document, std::string_view validUntil,
                              Signer signer) {
    // The line is signed too, newline included, so a changed date breaks the signature just as a
    // changed document does.
    const std::string line = "valid until " + std::string(validUntil) + "\n";
    return line + PackageSignature(line + std::string(document), signer);
}

std::string UtcTimeFromNow(int hours) {
    using namespace std::chrono;
    // The hours are added before the day is split off, so the date rolls over: 23:30 plus 2 hours
    // gives 01:30 of the next day.
    const auto time = floor<seconds>(system_clock::now()) + std::chrono::hours(hours);
    const auto day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss<seconds> clock(time - day);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text.data();
}

} // namespace test_support
