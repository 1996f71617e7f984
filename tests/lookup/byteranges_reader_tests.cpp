/*
 * Feeds multipart/byteranges bodies to the reader in pieces of chosen sizes and compares what
 * reaches the sink with the parts expected. Read runs one body through a fresh reader and sink,
 * one Feed for each piece and then Finish, which is the call that can tell a body cut short from
 * one still arriving. Sound bodies must give the same parts however they are cut, and damaged ones
 * must end in MalformedResponseError.
 */
#include "lookup/byteranges_reader.h"

#include "lookup/network_error.h"
#include "tests/support/case_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down the parts as "<first>-<last>/<total>:<bytes>".
class PartsSink : public ByterangesSink {
public:
    void BeginPart(const ContentRange& range) override {
        parts.push_back(std::to_string(range.first) + "-" + std::to_string(range.last) + "/" +
                        std::to_string(*range.total) + ":");
        open = true;
    }
    void Write(std::string_view bytes) override {
        // Bytes outside a part fail the test and return here, before back() is called on a list
        // that may be empty.
        ASSERT_TRUE(open);
        parts.back() += bytes;
    }
    void EndPart() override { open = false; }

    std::vector<std::string> parts;
    bool open = false;
};

std::vector<std::string> Read(std::string_view body, std::size_t piece,
                              std::string_view boundary = "00000000000000000001") {
    PartsSink sink;
    ByterangesReader reader(boundary, sink);
    // The last piece may be shorter, as substr stops at the end. A piece of 0 ends the loop only
    // for an empty body, which then reaches Finish without any Feed.
    for (std::size_t at = 0; at < body.size(); at += piece) {
        reader.Feed(body.substr(at, piece));
    }
    reader.Finish();
    return sink.parts;
}

// As nginx sends two parts; the second holds the boundary, which is read as data.
const std::string kNginxBody = "\r\n--00000000000000000001\r\n"
                               "Content-Type: application/zip\r\n"
                               "Content-Range: bytes 0-3/100\r\n"
                               "\r\n"
                               "PK\x03\x04"
                               "\r\n--00000000000000000001\r\n"
                               "Content-Type: application/zip\r\n"
                               "content-range:bytes 50-77/100\r\n"
                               "\r\n"
                               "\r\n--00000000000000000001\r\n"
                               "\r\n"
                               "\r\n--00000000000000000001--\r\n";

TEST(ByterangesReaderTest, ReadsThePartsInPiecesOfAnySize) {
    const std::vector<std::string> expected{"0-3/100:PK\x03\x04",
                                            "50-77/100:\r\n--00000000000000000001\r\n\r\n"};
    // The first cut falls once at each place in the body, also inside a boundary or a header. The
    // second part's 28 bytes (50 to 77) look like a boundary line and an empty line, so only the
    // length of the range can tell where the part ends.
    for (std::size_t piece = 1; piece <= kNginxBody.size(); ++piece) {
        ASSERT_EQ(Read(kNginxBody, piece), expected) << "in pieces of " << piece;
    }
}

TEST(ByterangesReaderTest, TakesABodyWithoutLeadingLineBreakPaddingOrEpilogue) {
    const std::string body = "--b \t\r\nContent-Range: bytes 1-1/2\r\n\r\nx\r\n--b--";
    EXPECT_EQ(Read(body, 1, "b"), std::vector<std::string>{"1-1/2:x"});
}

TEST(ByterangesReaderTest, IsDoneAtTheClosingBoundaryAndIgnoresWhatFollows) {
    PartsSink sink;
    ByterangesReader reader("b", sink);
    reader.Feed("--b\r\nContent-Range: bytes 0-0/1\r\n\r\nx\r\n--b");
    // After --b the reader cannot know yet whether a line break and another part follow or the two
    // dashes that close the body.
    EXPECT_FALSE(reader.Done());
    reader.Feed("--\r\nanything at all\n");
    EXPECT_TRUE(reader.Done());
    reader.Finish();
}

struct DamageCase {
    const char* name;
    std::string body;
};

class DamagedBodyTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedBodyTest, IsRefusedWhateverItsPieces) {
    // For the empty body the last size is 0, which Read takes because its loop never runs.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, GetParam().body.size()}) {
        EXPECT_THROW(Read(GetParam().body, piece, "b"), MalformedResponseError)
            << "in pieces of " << piece;
    }
}

// The range 0-2 asks for three bytes, so abc fills the part exactly and a case built on this head
// has no flaw but its own.
const std::string kHead = "--b\r\nContent-Range: bytes 0-2/9\r\n\r\n";

// In PartShorterThanItsRange the carriage return is counted as the third byte, and the line feed
// left before --b-- begins no boundary. In HeadTooLong the value of X alone is as long as the
// limit, so the head as a whole exceeds it.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DamagedBodyTest,
    testing::Values(
        DamageCase{"Empty", ""}, DamageCase{"Preamble", "x\r\n" + kHead + "abc\r\n--b--"},
        DamageCase{"OtherBoundary", "--c\r\nContent-Range: bytes 0-2/9\r\n\r\nabc\r\n--c--"},
        DamageCase{"NoPart", "--b--\r\n"},
        DamageCase{"PartLongerThanItsRange", kHead + "abcd\r\n--b--"},
        DamageCase{"PartShorterThanItsRange", kHead + "ab\r\n--b--"},
        DamageCase{"CutShort", kHead + "abc"},
        DamageCase{"NoClosingBoundary", kHead + "abc\r\n--b\r\n"},
        DamageCase{"BareLineFeed", "--b\nContent-Range: bytes 0-2/9\r\n\r\nabc\r\n--b--"},
        DamageCase{"BareLineFeedInTheHead", "--b\r\nContent-Range: bytes 0-2/9\n\r\nabc\r\n--b--"},
        DamageCase{"ReturnInTheHead", "--b\r\nContent-Range: bytes 0-2/9\r\r\n\r\nabc\r\n--b--"},
        DamageCase{"MoreAfterTheBoundary",
                   "--bx\r\nContent-Range: bytes 0-2/9\r\n\r\nabc\r\n--b--"},
        DamageCase{"OneDash", kHead + "abc\r\n--b-\r\n"},
        DamageCase{"NoContentRange", "--b\r\nContent-Type: application/zip\r\n\r\nabc\r\n--b--"},
        DamageCase{
            "TwoContentRanges",
            "--b\r\nContent-Range: bytes 0-2/9\r\nContent-Range: bytes 0-2/9\r\n\r\nabc\r\n--b--"},
        DamageCase{"UnknownLength", "--b\r\nContent-Range: bytes 0-2/*\r\n\r\nabc\r\n--b--"},
        DamageCase{"FoldedHeader",
                   "--b\r\nContent-Range: bytes 0-2/9\r\n more\r\n\r\nabc\r\n--b--"},
        DamageCase{"NotAHeader", "--b\r\nContent-Range bytes 0-2/9\r\n\r\nabc\r\n--b--"},
        DamageCase{"HeadTooLong", "--b\r\nX: " + std::string(kMaxPartHeadSize, 'x') +
                                      "\r\nContent-Range: bytes 0-2/9\r\n\r\nabc\r\n--b--"},
        DamageCase{"TooMuchPadding", "--b" + std::string(100, ' ') +
                                         "\r\nContent-Range: bytes 0-2/9\r\n\r\nabc\r\n--b--"}),
    test_support::CaseName());

} // namespace
