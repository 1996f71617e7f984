/*
 * Writes a body piece by piece into a DocumentSink limited to 4 bytes, which must either give back
 * the joined pieces or throw. The total counts, not the size of a piece: "abcd" and then "e" is
 * refused just as "abcde" is. Empty pieces change nothing.
 */
#include "lookup/document_sink.h"

#include "lookup/network_error.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct PiecesCase {
    const char* name;
    std::vector<std::string> pieces; // as the body arrives, against a limit of 4 bytes
    bool fits;
};

void PrintTo(const PiecesCase& c, std::ostream* out) {
    *out << c.name;
}

class DocumentSinkTest : public testing::TestWithParam<PiecesCase> {};

TEST_P(DocumentSinkTest, KeepsADocumentUpToTheLimitAndRefusesMore) {
    DocumentSink sink("http://host/doc", 4);
    std::string whole;
    try {
        for (const std::string& piece : GetParam().pieces) {
            sink.Write(piece);
            // Runs only after Write has returned, so whole holds just what the sink accepted.
            whole += piece;
        }
        // Reached only when no piece was refused, so a case that should not fit fails here.
        EXPECT_TRUE(GetParam().fits);
        EXPECT_EQ(sink.TakeText(), whole);
    } catch (const DocumentTooLargeError& error) {
        EXPECT_FALSE(GetParam().fits);
        EXPECT_EQ(error.Message(), "The document at http://host/doc is larger than 4 bytes");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, DocumentSinkTest,
    testing::Values(PiecesCase{"ExactlyTheLimitInOnePiece", {"abcd"}, true},
                    PiecesCase{"ExactlyTheLimitInPieces", {"", "ab", "", "cd"}, true},
                    PiecesCase{"OneByteMoreInOnePiece", {"abcde"}, false},
                    PiecesCase{"OneByteMoreAfterTheLimit", {"abcd", "e"}, false},
                    PiecesCase{"PieceCrossingTheLimit", {"abc", "de"}, false}),
    test_support::CaseName());

} // namespace
