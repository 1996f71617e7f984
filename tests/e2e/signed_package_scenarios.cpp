// Unattended runs of the program built with the publisher's key: the revision offered counts only
// when the signature beside the revision document is the key's and still holds; a package is
// unpacked only when the signature beside it on the server is the key's signature of its bytes,
// and a package in the cache only when the signature kept beside it is. Whatever is refused is
// said plainly, deleted and never unpacked, and the program still ends with exit status 0.
#include "tests/e2e/unattended_update_test.h"
#include "tests/support/case_name.h"
#include "tests/support/package_signing.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using namespace e2e;
using test_support::DocumentSignature;
using test_support::PackageSignature;
using test_support::Signer;
using test_support::UtcTimeFromNow;

const std::string kPackagePath = "AutoUpdateCache\\LastNightly\\TRVK-win32-nightly-r990.zip";

bool Holds(const Lines& lines, const std::string& line) {
    return std::ranges::find(lines, line) != lines.end();
}

std::string WithAByteFlipped(std::string package) {
    package[package.size() / 2] = static_cast<char>(package[package.size() / 2] ^ 1);
    return package;
}

// The nightly server's revision document as UnattendedUpdateTest offers it.
const std::string kRevisionDocument = "990\n";

class SignedPackageTest : public UnattendedUpdateTest {
protected:
    SignedPackageTest() {
        run_.ServeRevisionDocumentSignature(
            DocumentSignature(kRevisionDocument, UtcTimeFromNow(2)));
    }

    void StartKeyedProgram() { run_.StartProgram("/auto", InstalledKeyedProgramDirectory()); }

    // The server hands out the publisher's package r990 and its signature; the program installs it.
    void ExpectThePublishersPackageInstalled() {
        run_.ServePackage(990);
        run_.ServeSignature(990, PackageSignature(PackageBytes(990)));

        StartKeyedProgram();

        EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
        EXPECT_EQ(run_.InstalledGame(), "r990");
        EXPECT_TRUE(run_.DifferencesFrom(PackageEntries(990)).empty());
    }
};

TEST_F(SignedPackageTest, ASignedPackageIsUnpackedAndKeptWithItsSignature) {
    ExpectThePublishersPackageInstalled();
    const Lines entries = run_.GameDirectoryEntries();
    EXPECT_TRUE(Holds(entries, kPackagePath + ".sig"));
}

// What the server hands out instead of the publisher's package and its signature.
struct RefusedCase {
    const char* name;
    std::string package;
    std::string signature; // empty: the server has none
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedDownloadTest : public SignedPackageTest,
                            public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDownloadTest, IsSaidPlainlyAndNothingIsUnpacked) {
    run_.ServePackageBytes(990, GetParam().package);
    if (!GetParam().signature.empty()) {
        run_.ServeSignature(990, GetParam().signature);
    }

    StartKeyedProgram();
    const Lines notice = run_.MeetWindow({.caption = "Trolvik Auto Update 1.1", .button = "OK"});
    run_.MeetWindow({.caption = "Error", .button = "OK"});

    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    const std::string& message = GetParam().message;
    EXPECT_TRUE(std::ranges::any_of(notice, [&message](const std::string& line) {
        return line.find(message) != std::string::npos;
    })) << "the notice does not say why";
    EXPECT_EQ(run_.InstalledGame(), "r987");
    const Lines entries = run_.GameDirectoryEntries();
    EXPECT_FALSE(Holds(entries, kPackagePath));
    EXPECT_FALSE(Holds(entries, kPackagePath + ".sig"));
    EXPECT_TRUE(Holds(
        run_.RunLogLines(),
        run_.Expand("ERROR: Failed to download file: "
                    "\"{nightly}/win32/TRVK-win32-nightly-r990.zip\" Internal error message: " +
                    GetParam().message)));
}

const std::string kNotSigned =
    "The package TRVK-win32-nightly-r990.zip is not signed by the publisher";
const std::string kNoMatch = "The signature of TRVK-win32-nightly-r990.zip does not match it";

INSTANTIATE_TEST_SUITE_P(
    Packages, RefusedDownloadTest,
    testing::Values(RefusedCase{"Unsigned", PackageBytes(990), "", kNotSigned},
                    RefusedCase{"SignedByAnotherKey", PackageBytes(990),
                                PackageSignature(PackageBytes(990), Signer::OtherPublisher),
                                kNoMatch},
                    RefusedCase{"AByteFlippedAfterSigning", WithAByteFlipped(PackageBytes(990)),
                                PackageSignature(PackageBytes(990)), kNoMatch}),
    test_support::CaseName());

// A package of another game planted in the cache under the name of r990's, with no signature
// beside it or with one of another key: it goes, and the publisher's package is fetched instead.
class PlantedPackageTest : public SignedPackageTest,
                           public testing::WithParamInterface<RefusedCase> {};

TEST_P(PlantedPackageTest, IsDeletedUnpackedAndThePublishersPackageFetched) {
    run_.PutBytesInCache({"LastNightly", 990}, GetParam().package);
    if (!GetParam().signature.empty()) {
        test_support::WriteFileBytes(run_.GameDirectory() + "\\" + kPackagePath + ".sig",
                                     GetParam().signature);
    }
    ExpectThePublishersPackageInstalled();
    EXPECT_TRUE(Holds(run_.RunLogLines(),
                      run_.Expand("Damaged zip file deleted from the cache: \"{game}\\" +
                                  kPackagePath + "\" Reason: " + GetParam().message)));
    EXPECT_EQ(run_.DownloadedPackages(), std::vector<int>{990});
}

INSTANTIATE_TEST_SUITE_P(Caches, PlantedPackageTest,
                         testing::Values(RefusedCase{"Unsigned", PackageBytes(988), "", kNotSigned},
                                         RefusedCase{"SignedByAnotherKey", PackageBytes(988),
                                                     PackageSignature(PackageBytes(988),
                                                                      Signer::OtherPublisher),
                                                     kNoMatch}),
                         test_support::CaseName());

// A revision document whose signature is missing or no longer holds names a revision nobody can
// vouch for: the run ends with the network error that names it, before any package is fetched.
struct RefusedDocumentCase {
    const char* name;
    std::optional<std::string> signature; // nothing: the server has none
    std::string reason;
};

void PrintTo(const RefusedDocumentCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedRevisionDocumentTest : public SignedPackageTest,
                                    public testing::WithParamInterface<RefusedDocumentCase> {};

TEST_P(RefusedRevisionDocumentTest, EndsTheRunWithAnErrorThatNamesItAndInstallsNothing) {
    run_.ServePackage(990);
    run_.ServeSignature(990, PackageSignature(PackageBytes(990)));
    run_.ServeRevisionDocumentSignature(GetParam().signature);

    StartKeyedProgram();
    const Lines error = run_.MeetWindow({.caption = "Error", .button = "OK"});

    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    const std::string message = run_.Expand(GetParam().reason);
    EXPECT_TRUE(std::ranges::any_of(error, [&message](const std::string& line) {
        return line.find(message) != std::string::npos;
    })) << "the error does not name the document";
    EXPECT_TRUE(Holds(run_.RunLogLines(), "Exception detected with message: " + message));
    EXPECT_EQ(run_.InstalledGame(), "r987");
    EXPECT_TRUE(run_.DownloadedPackages().empty());
    EXPECT_FALSE(Holds(run_.GameDirectoryEntries(), kPackagePath));
}

const std::string kExpiredAt = UtcTimeFromNow(-1);

INSTANTIATE_TEST_SUITE_P(
    Documents, RefusedRevisionDocumentTest,
    testing::Values(
        RefusedDocumentCase{"Unsigned", std::nullopt,
                            "The revision document {nightly}/devs/rev is not signed by the "
                            "publisher"},
        RefusedDocumentCase{"Expired", DocumentSignature(kRevisionDocument, kExpiredAt),
                            "The signature of the revision document {nightly}/devs/rev expired "
                            "at " +
                                kExpiredAt}),
    test_support::CaseName());

} // namespace
