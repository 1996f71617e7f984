// Revision documents that a program built with the publisher's key fetches: it takes the revision
// only when the signature beside the document is the key's signature of the document and of the
// time it holds until, and that time has not passed.
#include "lookup/document_signature.h"
#include "lookup/network_error.h"
#include "lookup/signed_document.h"
#include "lookup/unit_RevisionLookup.h"
#include "tests/support/case_name.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/never_stopped.h"
#include "tests/support/package_signing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::DocumentSignature;
using test_support::Reply;
using test_support::Signer;
using test_support::UtcTimeFromNow;

const std::string kDocument = "990\n";

// Each test sets up the answers of its own loopback server first and then fetches. The signature
// is looked for at the document's address with .sig appended, so both paths in Serve must keep
// matching.
class SignedDocumentTest : public testing::Test {
protected:
    void Serve(const std::string& document, const Reply& signature) {
        server_.Serve("/devs/rev", Reply::Document(document));
        server_.Serve("/devs/rev.sig", signature);
    }

    // The key decides whether a signature is needed at all: the default is the test publisher's
    // key, while an empty PackageKey stands for a program built without one.
    std::int32_t Fetch(const PackageKey& key = test_support::kTestPackageKey) {
        return GetRevisionFromUrl(server_.Url("/devs/rev"), test_support::kNeverStopped, key);
    }

    test_support::LoopbackHttpServer server_;
};

TEST_F(SignedDocumentTest, ASignedDocumentGivesItsRevision) {
    Serve(kDocument, Reply::Document(DocumentSignature(kDocument, UtcTimeFromNow(2))));
    EXPECT_EQ(Fetch(), 990);
}

// The signature as the publisher's tool (tools/sign-package.sh --document, OpenSSL) wrote it.
TEST_F(SignedDocumentTest, TakesWhatThePublishersToolSigned) {
    const std::string document(test_support::kDocumentSignedByOpenSsl);
    // Both files are served byte for byte, because the signature covers the exact bytes: a
    // converted line end in the stored document would break the match.
    Serve(test_support::ReadFileBytes(document),
          Reply::Document(test_support::ReadFileBytes(document + ".sig")));
    EXPECT_EQ(Fetch(), 990);
}

TEST_F(SignedDocumentTest, WithoutAKeyNoSignatureIsAskedFor) {
    server_.Serve("/devs/rev", Reply::Document(kDocument));
    EXPECT_EQ(Fetch(PackageKey{}), 990);
    // The single request is the document's own; a second one would mean that the signature was
    // asked for although there is no key to check it with.
    EXPECT_EQ(server_.Requests().size(), 1U);
}

TEST_F(SignedDocumentTest, AFailedSignatureExchangeIsTheNetworkErrorItIs) {
    // Unlike a 404, which counts as an unsigned document, a 503 does not tell whether a signature
    // exists, so it must stay an HttpStatusError and not turn into a DocumentSignatureError.
    Serve(kDocument, Reply::Raw("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n"));
    EXPECT_THROW(static_cast<void>(Fetch()), HttpStatusError);
}

// The signature of kDocument until validUntil, with its line then saying until.
std::string WithLineChanged(const std::string& validUntil, const std::string& until) {
    std::string signature = DocumentSignature(kDocument, validUntil);
    const std::string line = "valid until " + validUntil;
    // Only the length of the old line is used to cut it off, so the signature text must begin with
    // that line. What follows it still signs the old time.
    return "valid until " + until + signature.substr(line.size());
}

struct RefusalCase {
    const char* name;
    std::string document;
    Reply signature;
    // Its first word also selects the start of the expected message: a reason beginning with " is"
    // speaks of the document, any other of its signature.
    std::string reason; // what the message says after the document's address
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RefusedDocumentTest : public SignedDocumentTest,
                            public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedDocumentTest, IsANetworkErrorThatNamesTheDocument) {
    Serve(GetParam().document, GetParam().signature);
    try {
        static_cast<void>(Fetch());
        ADD_FAILURE() << "the revision was taken";
    } catch (const DocumentSignatureError& error) {
        const std::string url = server_.Url("/devs/rev");
        const std::string& reason = GetParam().reason;
        EXPECT_EQ(error.Message(), reason.starts_with(" is")
                                       ? "The revision document " + url + reason
                                       : "The signature of the revision document " + url + reason);
    }
}

// Kept as one value because the Expired row needs the same text in the signature and in the
// expected message; two calls could fall into different seconds.
const std::string kPast = UtcTimeFromNow(-1);
const std::string kFuture = UtcTimeFromNow(2);
const std::string kNoMatch = " does not match it";

// Apart from the missing and the expired signature, the rows all end in the same mismatch. Moving
// the time of an expired signature on gives a mismatch and not an acceptance, since the time is
// signed too. The oversized answer begins with a valid signature, which shows that extra bytes are
// not just cut off.
INSTANTIATE_TEST_SUITE_P(
    Signatures, RefusedDocumentTest,
    testing::Values(
        RefusalCase{"NoSignatureOnTheServer", kDocument,
                    Reply::Raw("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"),
                    " is not signed by the publisher"},
        RefusalCase{"Expired", kDocument, Reply::Document(DocumentSignature(kDocument, kPast)),
                    " expired at " + kPast},
        RefusalCase{"SignedByAnotherPublisher", kDocument,
                    Reply::Document(DocumentSignature(kDocument, kFuture, Signer::OtherPublisher)),
                    kNoMatch},
        RefusalCase{"AnOlderRevisionUnderTheSignatureOfTheNew", "988\n",
                    Reply::Document(DocumentSignature(kDocument, kFuture)), kNoMatch},
        RefusalCase{"ExpiredWithItsTimeMovedOn", kDocument,
                    Reply::Document(WithLineChanged(kPast, kFuture)), kNoMatch},
        RefusalCase{"APackageSignatureOfTheDocument", kDocument,
                    Reply::Document(test_support::PackageSignature(kDocument)), kNoMatch},
        RefusalCase{"AnswerLargerThanASignature", kDocument,
                    Reply::Document(DocumentSignature(kDocument, kFuture) +
                                    std::string(kMaxSignatureSize, 'x')),
                    kNoMatch}),
    test_support::CaseName());

// The time to check against is passed in, so the fixed date does not depend on the clock. At
// 02:30:59 the signature still holds; one second later, at 02:31:00, it is refused. Only the
// signature is served, as the document is handed over directly.
TEST_F(SignedDocumentTest, HoldsUpToTheSecondItNames) {
    const std::string until = "2027-01-03T02:30:59Z";
    server_.Serve("/devs/rev.sig", Reply::Document(DocumentSignature(kDocument, until)));
    const std::int64_t validUntil = *ParseUtcTime(until);
    const std::string url = server_.Url("/devs/rev");

    EXPECT_NO_THROW(RequireSignedDocument(test_support::kTestPackageKey, url, kDocument, validUntil,
                                          test_support::kNeverStopped));
    EXPECT_THROW(RequireSignedDocument(test_support::kTestPackageKey, url, kDocument,
                                       validUntil + 1, test_support::kNeverStopped),
                 DocumentSignatureError);
}

} // namespace
