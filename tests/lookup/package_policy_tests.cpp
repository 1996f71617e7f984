// The one rule of which package files may be kept and unpacked, as the download and the cache ask
// it: the same verdict in both places, the reason speaking of an answer or of a cached file, and
// the signature read only when the rest has passed and the build has a key.
#include "lookup/package_policy.h"
#include "tests/support/case_name.h"
#include "tests/support/file_bytes.h"
#include "tests/support/package_signing.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using Kind = PackageDefect::Kind;

// One entry with a harmless name, so rows that use this package can differ only in key and
// signature.
const std::string kPackage = test_support::MakeZip({{"trolvik.exe", "game"}});

// A row states only what departs from the defaults: a build with a key, no defect, and one read of
// the signature at each place.
struct PolicyCase {
    const char* name;
    std::string package;
    // Nothing and an empty text are different answers. Nothing leads to "is not signed by the
    // publisher", while a text that is present but wrong leads to "does not match it".
    std::optional<std::string> signature{}; // what the source gives
    bool keyed = true;
    std::optional<Kind> kind{};   // nothing: acceptable
    std::string downloadReason{}; // the reason at a download
    // Left empty when both places give the same reason; the comparison then falls back to
    // downloadReason.
    std::string cacheReason{};    // the reason in the cache, when it differs
    bool signatureRead = true;
};

// GoogleTest finds this by argument lookup and prints the row's name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const PolicyCase& row, std::ostream* out) {
    *out << row.name;
}

class PackagePolicyTest : public testing::TestWithParam<PolicyCase> {
protected:
    // GoogleTest builds a new fixture for each row, so the rows do not share a directory object.
    test_support::TemporaryDirectory directory_;
};

TEST_P(PackagePolicyTest, JudgesTheDownloadAndTheCacheAlike) {
    const PolicyCase& row = GetParam();
    const std::string path = directory_ / "p.zip";
    test_support::WriteFileBytes(path, row.package);
    for (const PackagePlace place : {PackagePlace::Download, PackagePlace::Cache}) {
        // Counted afresh for each place, so a read at the download cannot make up for one left out
        // at the cache.
        int reads = 0;
        // The callback captures the counter and the row by reference. Both outlive the source,
        // which is used only within this round of the loop.
        const SignatureSource source{.packageName = "p.zip", .read = [&] {
                                         ++reads;
                                         return row.signature;
                                     }};

        const std::optional<PackageDefect> defect = PackageFileDefect(
            path, place, row.keyed ? test_support::kTestPackageKey : PackageKey{}, source);

        // This has to be an ASSERT: it ends the test before row.kind is dereferenced below, which
        // must not happen when the row expects no defect.
        ASSERT_EQ(defect.has_value(), row.kind.has_value());
        if (defect) {
            EXPECT_EQ(defect->kind, *row.kind);
            // The kind must be equal in both places, but the wording may differ: a page instead of
            // a zip is "The answer is not..." at a download and "It is not..." in the cache.
            EXPECT_EQ(defect->reason, place == PackagePlace::Cache && !row.cacheReason.empty()
                                          ? row.cacheReason
                                          : row.downloadReason);
        }
        // A missing signature still counts as one read, since the source was asked and gave
        // nothing. Rows that fail on the archive or on an entry's name expect zero, because the
        // verdict is reached before the signature matters.
        EXPECT_EQ(reads, row.signatureRead ? 1 : 0);
    }
}

// The common ending of both reasons in the NotAZip row; only the sentence before it depends on the
// place.
const char* const kNoEnd =
    "it has no end record of a central directory (it is not a zip archive, or its end is missing)";

INSTANTIATE_TEST_SUITE_P(
    Packages, PackagePolicyTest,
    testing::Values(
        PolicyCase{.name = "Signed",
                   .package = kPackage,
                   .signature = test_support::PackageSignature(kPackage)},
        PolicyCase{
            .name = "WithoutAKey", .package = kPackage, .keyed = false, .signatureRead = false},
        PolicyCase{.name = "NotAZip",
                   .package = "<html><body>Sign in to the hotel network</body></html>",
                   .kind = Kind::Damaged,
                   .downloadReason = std::string("The answer is not a whole zip archive: ") +
                                     kNoEnd,
                   .cacheReason = std::string("It is not a whole zip archive: ") + kNoEnd,
                   .signatureRead = false},
        PolicyCase{.name = "UnsafeName",
                   .package = test_support::MakeZip({{"data/CON", "planted"}}),
                   .kind = Kind::Damaged,
                   .downloadReason = "The package holds an entry that cannot be unpacked safely: "
                                     "\"data/CON\" (a device name)",
                   .signatureRead = false},
        PolicyCase{.name = "NoSignature",
                   .package = kPackage,
                   .kind = Kind::Unsigned,
                   .downloadReason = "The package p.zip is not signed by the publisher"},
        PolicyCase{.name = "SignedByAnother",
                   .package = kPackage,
                   .signature = test_support::PackageSignature(
                       kPackage, test_support::Signer::OtherPublisher),
                   .kind = Kind::Unsigned,
                   .downloadReason = "The signature of p.zip does not match it"},
        PolicyCase{.name = "MoreThanASignature",
                   .package = kPackage,
                   .signature = "",
                   .kind = Kind::Unsigned,
                   .downloadReason = "The signature of p.zip does not match it"}),
    test_support::CaseName());

// A signature kept beside a cached package that is larger than any signature is none.
TEST(KeptSignatureSourceTest, AFileLargerThanASignatureIsReadAsTheEmptyText) {
    const test_support::TemporaryDirectory directory;
    const std::string path = directory / "TRVK-win32-nightly-r5.zip";
    // No signature file exists yet, and that must read as nothing rather than as an empty text.
    EXPECT_EQ(KeptSignature(path).read(), std::nullopt);

    // One byte above the limit is the smallest size that counts as too large.
    test_support::WriteFileBytes(SignaturePath(path), std::string(kMaxSignatureSize + 1, 's'));
    // Empty text, not nothing: a file is there, so the policy can report a signature that does not
    // match instead of a missing one.
    EXPECT_EQ(KeptSignature(path).read(), std::string());
    // The name is the last part of the path, without the directory, as the reasons shown to the
    // user quote it.
    EXPECT_EQ(KeptSignature(path).packageName, "TRVK-win32-nightly-r5.zip");
}

} // namespace
