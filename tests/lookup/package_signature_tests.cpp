// Packages that a program built with the publisher's key downloads: it keeps one only when the
// signature the server publishes beside it is the key's signature of all its bytes, and keeps that
// signature beside it.
#include "lookup/network_error.h"
#include "lookup/package_signature.h"
#include "lookup/part_file.h"
#include "lookup/part_record.h"
#include "lookup/unit_RevisionLookup.h"
#include "platform/files.h"
#include "tests/lookup/download_test.h"
#include "tests/support/case_name.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/package_signing.h"
#include "tests/support/ranged_replies.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test_support::PackageSignature;
using test_support::ReadFileBytes;
using test_support::Reply;
using test_support::Signer;

const std::string kZipPackage =
    test_support::MakeZip({{"trolvik.exe", test_support::RandomBytes(200000, 5)}});
// Has to stand below kZipPackage: variables at namespace scope in one file are initialised in the
// order of their definitions, and this one signs the finished bytes.
const std::string kSignature = PackageSignature(kZipPackage);

// The package with one byte of its game changed: still a whole zip archive.
std::string WithAByteFlipped(std::string package) {
    package[package.size() / 2] = static_cast<char>(package[package.size() / 2] ^ 1);
    return package;
}

// The list is complete, so comparing Files() with it also shows that no part or record was left
// behind.
const std::vector<std::string> kPackageAndSignature{"TRVK-win32-nightly-r987.zip",
                                                    "TRVK-win32-nightly-r987.zip.sig"};

// Serves a package and, at the same address with ".sig" added, its signature, then downloads
// through DownloadFile with a key.
class SignedDownloadTest : public DownloadTest {
protected:
    static inline const std::string kSignatureTarget = std::string(kTarget) + ".sig";

    // The two are independent, so a case can pair a changed package with the signature of the
    // original.
    void Serve(const std::string& package, const Reply& signature) {
        server_.Serve(kTarget, Reply::Document(package));
        server_.Serve(kSignatureTarget, signature);
    }

    // Hides the Download of DownloadTest. The default is the test publisher's key; an empty
    // PackageKey turns the signature check off.
    void Download(const PackageKey& key = test_support::kTestPackageKey) {
        DownloadFile(server_.Url(kTarget), package_, nullptr, nullptr, key);
    }
};

TEST_F(SignedDownloadTest, KeepsASignedPackageWithItsSignatureBesideIt) {
    Serve(kZipPackage, Reply::Document(kSignature));

    Download();

    EXPECT_EQ(Files(), kPackageAndSignature);
    EXPECT_TRUE(ReadFileBytes(package_) == kZipPackage) << "other bytes";
    EXPECT_EQ(ReadFileBytes(SignaturePath(package_)), kSignature);
}

// The signature as the publisher's tool (tools/sign-package.sh, OpenSSL) wrote it.
TEST_F(SignedDownloadTest, TakesWhatThePublishersToolSigned) {
    // The other tests take their signatures from the test helper PackageSignature. This one reads
    // a package and signature from disk, so it would notice if the lookup and the publisher's tool
    // no longer agreed on the format.
    const std::string signedFile(test_support::kSignedByOpenSsl);
    Serve(ReadFileBytes(signedFile), Reply::Document(ReadFileBytes(signedFile + ".sig")));

    Download();

    EXPECT_EQ(Files(), kPackageAndSignature);
}

TEST_F(SignedDownloadTest, WithoutAKeyNoSignatureIsAskedFor) {
    server_.Serve(kTarget, Reply::Document(kZipPackage));

    Download(PackageKey{});

    EXPECT_EQ(Files(), std::vector<std::string>{"TRVK-win32-nightly-r987.zip"});
    // The one request is for the package itself; asking for the signature would make it two.
    EXPECT_EQ(server_.Requests().size(), 1U);
}

struct RefusalCase {
    const char* name;
    // What the server sends, which need not be the bytes that were signed.
    std::string package;
    Reply signature;
    // Compared as a whole, not just by its beginning.
    std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedPackageTest : public SignedDownloadTest,
                           public testing::WithParamInterface<RefusalCase> {};

// The file list is checked after the catch, which is why a package that was kept is reported with
// ADD_FAILURE: FAIL would return before that check. An exception of another type leaves the test
// body and fails it.
TEST_P(RefusedPackageTest, IsANetworkErrorThatSaysWhyAndLeavesNoFile) {
    Serve(GetParam().package, GetParam().signature);

    try {
        Download();
        ADD_FAILURE() << "the package was kept";
    } catch (const PackageSignatureError& error) {
        EXPECT_EQ(error.Message(), GetParam().message);
    }

    EXPECT_EQ(Files(), std::vector<std::string>{});
}

// For a server that has no signature (404 or 410). As soon as it answers with a document, however
// useless, the message is kNoMatch.
const std::string kNotSigned =
    "The package TRVK-win32-nightly-r987.zip is not signed by the publisher";
const std::string kNoMatch = "The signature of TRVK-win32-nightly-r987.zip does not match it";

// The oversized answer begins with the valid signature and adds kMaxSignatureSize bytes, so it
// would be accepted if only the beginning were looked at. The empty answer and the HTML page are
// successful answers, so they count as signatures that do not match and not as missing ones.
INSTANTIATE_TEST_SUITE_P(
    Signatures, RefusedPackageTest,
    testing::Values(
        RefusalCase{"NoSignatureOnTheServer", kZipPackage,
                    Reply::Raw("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"), kNotSigned},
        RefusalCase{"SignatureGone", kZipPackage,
                    Reply::Raw("HTTP/1.1 410 Gone\r\nContent-Length: 0\r\n\r\n"), kNotSigned},
        RefusalCase{"SignedByAnotherPublisher", kZipPackage,
                    Reply::Document(PackageSignature(kZipPackage, Signer::OtherPublisher)),
                    kNoMatch},
        RefusalCase{"AByteChangedAfterSigning", WithAByteFlipped(kZipPackage),
                    Reply::Document(kSignature), kNoMatch},
        RefusalCase{"NoSignatureInTheAnswer", kZipPackage, Reply::Document("<html>Sign in</html>"),
                    kNoMatch},
        RefusalCase{"EmptyAnswer", kZipPackage, Reply::Document(""), kNoMatch},
        RefusalCase{"AnswerLargerThanASignature", kZipPackage,
                    Reply::Document(kSignature + std::string(kMaxSignatureSize, 'x')), kNoMatch}),
    test_support::CaseName());

// A 503 does not tell whether the package is signed, so the error must stay an HttpStatusError and
// not become a PackageSignatureError. The package is not kept all the same.
TEST_F(SignedDownloadTest, AFailedSignatureExchangeIsTheNetworkErrorItIs) {
    Serve(kZipPackage, Reply::Raw("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n"));

    try {
        Download();
        ADD_FAILURE() << "the package was kept";
    } catch (const HttpStatusError& error) {
        EXPECT_EQ(error.Message(), "HTTP/1.1 503 Service Unavailable");
    }

    EXPECT_EQ(Files(), std::vector<std::string>{});
}

// A part that an earlier run kept is resumed, and the signature is checked over the whole
// package: the bytes kept on disk as much as those that came now.
class ResumedPackageTest : public SignedDownloadTest, public testing::WithParamInterface<bool> {};

TEST_P(ResumedPackageTest, IsCheckedWhole) {
    const bool tampered = GetParam();
    const std::string etag = "\"r987\"";
    // WithAByteFlipped changes the byte at size / 2, and the part ends 10 bytes after that offset,
    // so the changed byte lies in the part on disk and not in the rest that the server sends.
    const std::size_t half = kZipPackage.size() / 2 + 10;
    const std::string kept =
        (tampered ? WithAByteFlipped(kZipPackage) : kZipPackage).substr(0, half);
    test_support::WriteFileBytes(KeptPartPath(package_), kept);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Each field has to fit: the address and ETag the server's, the length that of the part, and
    // the start recent. Otherwise the part would be discarded, a fresh download would replace the
    // changed byte, and the tampered case would not throw.
    platform::SaveLinesToFile(PartRecordLines({.url = server_.Url(kTarget),
                                               .validator = etag,
                                               .total = kZipPackage.size(),
                                               .kept = half,
                                               .started = now.count()}),
                              KeptPartRecordPath(package_));
    server_.Serve(kTarget, test_support::WithRanges(kZipPackage, etag));
    server_.Serve(kSignatureTarget, Reply::Document(kSignature));

    if (tampered) {
        EXPECT_THROW(Download(), PackageSignatureError);
        // The part and its record must go too, or the next run would resume from the same changed
        // bytes and fail again.
        EXPECT_EQ(Files(), std::vector<std::string>{});
    } else {
        Download();
        EXPECT_EQ(Files(), kPackageAndSignature);
    }
    // Shows that the part was really resumed; without this check the untampered case would also
    // pass if the whole package were downloaded anew.
    EXPECT_EQ(test_support::RangeStart(server_.Requests().front()), half);
}

INSTANTIATE_TEST_SUITE_P(KeptParts, ResumedPackageTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& test) {
                             return test.param ? "ChangedOnDisk" : "AsItCame";
                         });

} // namespace
