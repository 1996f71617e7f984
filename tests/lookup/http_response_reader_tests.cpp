/*
 * Feeds HTTP responses written out as strings to the response reader and checks what comes out:
 * the body, or the kind of error and its message. The table cases all pass through one helper that
 * turns a return or an exception into a comparable value, and each runs with several cuts of the
 * stream and several buffer sizes. The later tests call the reading functions directly, to check
 * that they stop at the right byte, keep apart responses that follow each other on one connection,
 * and hold their limits on lines and heads. Their sources throw std::logic_error where a real
 * connection would block or never end, so a reader that asks for too much fails its test instead
 * of hanging it.
 */
#include "lookup/http_response_reader.h"

#include "lookup/network_error.h"
#include "tests/support/string_sink.h"

#include <gtest/gtest.h>

#include <vector>

#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using test_support::StringSink;

// What reading a response came to: the body, or the kind of error and its message.
struct Outcome {
    std::string kind;
    std::string text;

    // EXPECT_EQ compares outcomes through this, so the kind and the text must both match: a body
    // that happens to read like an error message is still a different outcome.
    bool operator==(const Outcome&) const = default;
};

// Googletest finds this operator by argument lookup and prints both outcomes with it when a
// comparison fails, for example body "ok" against status "HTTP/1.1 200 OK".
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << outcome.kind << " \"" << outcome.text << "\"";
}

// The table and Read both build their outcomes with these four functions, so the spelling of each
// kind stands in one place and cannot differ between expected and actual.
Outcome Body(std::string body) {
    return {"body", std::move(body)};
}
Outcome Status(std::string line) {
    return {"status", std::move(line)};
}
Outcome Connection(std::string message) {
    return {"connection", std::move(message)};
}
// Carries no message: the rows for malformed answers fix the type of the error but leave its
// wording free.
Outcome Malformed() {
    return {"malformed", ""};
}

// Reads one response into a sink of its own and reduces the result to an Outcome. When an error is
// thrown, whatever the sink has received by then is dropped, so a failing row compares the error
// alone. An exception of a type not listed here passes through and fails the test that called.
Outcome Read(ByteSource& source, std::size_t bufferSize = kResponseBufferSize) {
    StringSink sink;
    try {
        ReadHttpResponse(source, sink, RequireSuccess, bufferSize);
        return Body(sink.Text());
    } catch (const HttpStatusError& error) {
        return Status(error.Message());
    } catch (const ConnectionError& error) {
        return Connection(error.Message());
    } catch (const MalformedResponseError&) {
        return Malformed();
    }
}

// The message for a body that ends early, whether its end was set by a length or by chunks. A
// stream that breaks off in the head or in the trailer lines gives another message. It must be
// defined above kReaderCases, because the strings of one source file are initialized from top to
// bottom and the table copies this one.
const std::string kCutShort = "Connection closed before the whole body arrived";

// Zero times gives an empty string. The table uses it to put a chosen number of interim answers in
// front of a final one.
std::string Repeated(std::string_view text, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// A complete head with its blank line and no body, so copies can be strung together and followed
// by kOk to form one well-formed stream.
const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// One row of the table. The response is a std::string and not a C string, because the bytes may
// include a zero.
struct ReaderCase {
    const char* name;
    std::string response;
    Outcome expected;
};

// Googletest prints a parameter through this function. The name is enough to find the row, while
// the raw response would fill the output with escaped bytes.
void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.name;
}

class HttpResponseReaderTest : public testing::TestWithParam<ReaderCase> {};

// Connections deliver a response in pieces of any size; every cut must read the same, and so must
// a reader whose buffer is smaller than a line.
TEST_P(HttpResponseReaderTest, ReadsTheSameWhereverTheStreamIsCut) {
    // Pieces of one byte separate every CR from its LF and split every number, while 65536 is more
    // than the longest row that has a fixed count: 1000 interim answers of 25 bytes and a final
    // one of 40 make 25040. With the three buffer sizes below, each row is read nine times.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{65536}}) {
        for (const std::size_t buffer : {std::size_t{1}, std::size_t{5}, kResponseBufferSize}) {
            // Reading uses a source up, so each combination of piece and buffer needs a new one
            // that starts at the first byte.
            StringByteSource source(GetParam().response, piece);
            EXPECT_EQ(Read(source, buffer), GetParam().expected)
                << "pieces of " << piece << " bytes through a buffer of " << buffer;
        }
    }
}

// Chunk sizes are hexadecimal, so both "A" and "a" announce ten bytes. Where a string holds a zero
// byte, its length is given (six in BytesUnchanged), since a plain literal would end at the zero.
// The huge numbers are chosen to overflow 64 bits: twenty nines exceed the largest value of about
// 1.8e19, and seventeen hex digits f need 68 bits. The rows around kMaxInterimResponses use the
// constant itself, so they follow when the limit changes.
const std::vector<ReaderCase> kReaderCases = {
    // Bodies of successful responses, byte for byte.
    {"ContentLength", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", Body("hello")},
    {"ContentLengthStopsBeforeFollowingBytes",
     "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloHTTP/1.1 200 OK\r\n", Body("hello")},
    {"HeaderNamesIgnoreCase", "HTTP/1.1 200 OK\r\ncontent-LENGTH:3\r\n\r\nabcdef", Body("abc")},
    {"RepeatedEqualContentLength",
     "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2, 2\r\n\r\nab", Body("ab")},
    {"Chunked",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n7\r\n, world\r\n0\r\n\r\n",
     Body("hello, world")},
    {"ChunkExtensionsAndTrailers",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
     "A;name=value\r\n0123456789\r\na ; x\r\nabcdefghij\r\n0;last\r\nX-Trailer: 1\r\nY: 2\r\n\r\n",
     Body("0123456789abcdefghij")},
    {"ChunkedWinsOverContentLength",
     "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nTransfer-Encoding: "
     "Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
     Body("abc")},
    {"ChunkedLastOfSeveralCodings",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n2\r\nzz\r\n0\r\n\r\n", Body("zz")},
    {"OtherTransferCodingReadsToTheEnd",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nContent-Length: 1\r\n\r\nall of it",
     Body("all of it")},
    {"NoLengthReadsToTheEnd", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n987\nsecond line\n",
     Body("987\nsecond line\n")},
    {"BytesUnchanged",
     "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n" + std::string("\0\r\n\xff\n\x80", 6),
     Body(std::string("\0\r\n\xff\n\x80", 6))},
    {"InterimContinuePassedOver",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\nX: y\r\n\r\n"
     "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
     Body("ok")},
    {"InterimEarlyHintsPassedOver",
     "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n"
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 199 Other\r\n\r\n"
     "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
     Body("ok")},
    {"AsManyInterimAnswersAsAllowed", Repeated(kContinue, kMaxInterimResponses) + kOk, Body("ok")},
    {"SwitchingProtocolsIsNoInterimAnswer",
     "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n"
     "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
     Status("HTTP/1.1 101 Switching Protocols")},
    {"BareLineFeeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", Body("ok")},
    {"NoContent", "HTTP/1.1 204 No Content\r\n\r\n", Body("")},
    {"EmptyBody", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", Body("")},
    {"FoldedHeaderLine", "HTTP/1.1 200 OK\r\nX-Long: a\r\n b\r\nContent-Length: 1\r\n\r\nz",
     Body("z")},
    {"LineWithoutColonPassedOver", "HTTP/1.1 200 OK\r\nnonsense\r\nContent-Length: 1\r\n\r\nz",
     Body("z")},
    {"StatusWithoutReason", "HTTP/1.1 200\r\nContent-Length: 1\r\n\r\nz", Body("z")},

    // Failures carry the status line as received, without its line break.
    {"MovedPermanently",
     "HTTP/1.1 301 Moved Permanently\r\nLocation: http://elsewhere/\r\nContent-Length: 0\r\n\r\n",
     Status("HTTP/1.1 301 Moved Permanently")},
    {"Found", "HTTP/1.1 302 Found\r\nLocation: /other\r\n\r\n", Status("HTTP/1.1 302 Found")},
    {"RedirectionWithoutLocation", "HTTP/1.1 307 Temporary Redirect\r\n\r\n",
     Status("HTTP/1.1 307 Temporary Redirect")},
    {"SuccessWithLocation", "HTTP/1.1 200 OK\r\nLOCATION: /x\r\nContent-Length: 2\r\n\r\nok",
     Status("HTTP/1.1 200 OK")},
    {"CreatedWithLocation", "HTTP/1.1 201 Created\r\nLocation: /new\r\n\r\n",
     Status("HTTP/1.1 201 Created")},
    {"PartialContent",
     "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-1/9\r\nContent-Length: 2\r\n\r\nPK",
     Status("HTTP/1.1 206 Partial Content")},
    {"NotModified", "HTTP/1.1 304 Not Modified\r\n\r\n", Status("HTTP/1.1 304 Not Modified")},
    {"NotFoundBodyNotReturned", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot here\n",
     Status("HTTP/1.1 404 Not Found")},
    {"Unauthorized", "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic\r\n\r\n",
     Status("HTTP/1.1 401 Unauthorized")},
    {"ProxyAuthentication", "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n",
     Status("HTTP/1.1 407 Proxy Authentication Required")},
    {"ServerError", "HTTP/1.0 500 Internal Server Error\n\n",
     Status("HTTP/1.0 500 Internal Server Error")},
    {"OtherInterimStatus", "HTTP/1.1 101 Switching Protocols\r\n\r\n",
     Status("HTTP/1.1 101 Switching Protocols")},
    {"StatusLineKeptAsReceived", "HTTP/1.1 404  Not Here \xC3\xA9\r\n\r\n",
     Status("HTTP/1.1 404  Not Here \xC3\xA9")},
    // but with its control characters written out, for the run log and the message boxes.
    {"TabWrittenOut", "HTTP/1.1 404  Not\tHere \r\n\r\n", Status("HTTP/1.1 404  Not\\tHere ")},
    {"BareCarriageReturnWrittenOut", "HTTP/1.1 503 Busy\r\r\n\r\n", Status("HTTP/1.1 503 Busy\\r")},
    {"LineOfItsOwnInTheReason", "HTTP/1.1 503 Busy\rERROR: disk full\x1b[0m\r\n\r\n",
     Status("HTTP/1.1 503 Busy\\rERROR: disk full\\x1b[0m")},

    // Streams that end early.
    {"NothingAtAll", "", Connection("Connection closed before the response arrived")},
    {"HeadCutShort", "HTTP/1.1 200 OK\r\nContent-Le",
     Connection("Connection closed before the response header arrived")},
    {"ContentLengthCutShort", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello",
     Connection(kCutShort)},
    {"ChunkCutShort", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel",
     Connection(kCutShort)},
    {"LastChunkMissing", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
     Connection(kCutShort)},
    {"TrailerCutShort", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: 1\r\n",
     Connection("Connection closed before the response header arrived")},

    // Answers that are not HTTP responses.
    {"NoStatusLine", "<html>hello</html>\r\n\r\n", Malformed()},
    {"StatusCodeNotDigits", "HTTP/1.1 2x0 OK\r\n\r\n", Malformed()},
    {"StatusCodeTooLong", "HTTP/1.1 2000 OK\r\n\r\n", Malformed()},
    {"LowerCaseProtocol", "http/1.1 200 OK\r\n\r\n", Malformed()},
    {"ContentLengthNotANumber", "HTTP/1.1 200 OK\r\nContent-Length: 12a\r\n\r\n", Malformed()},
    {"ContentLengthNegative", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", Malformed()},
    {"ContentLengthHuge", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n",
     Malformed()},
    {"ConflictingContentLength",
     "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", Malformed()},
    {"ChunkSizeNotHex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", Malformed()},
    {"ChunkSizeHuge", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffff\r\n",
     Malformed()},
    // A server that keeps saying "wait" is not answering.
    {"OneInterimAnswerTooMany", Repeated(kContinue, kMaxInterimResponses + 1) + kOk, Malformed()},
    {"EndlessInterimAnswers", Repeated(kContinue, 1000) + kOk, Malformed()},
    {"ChunkLongerThanItsSize",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", Malformed()},
};

// The third argument makes the row's name the end of the test's name. Googletest accepts only
// letters, digits and underscores there and needs each name once, so a new row must have a name of
// that form that no other row has.
INSTANTIATE_TEST_SUITE_P(Responses, HttpResponseReaderTest, testing::ValuesIn(kReaderCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A connection that the server keeps open after its response: asking for more bytes than the
// response holds would block for good.
class KeptOpenSource : public ByteSource {
public:
    // Hands out two bytes at a time, so the end of the response is reached in small steps and does
    // not simply coincide with one large read.
    explicit KeptOpenSource(std::string_view bytes) : bytes_(bytes, 2) {}

    // A count of zero is how the wrapped source reports its end. It becomes a std::logic_error
    // here, a type the tests do not expect from the reader, so reading too far cannot be mistaken
    // for a closed connection.
    std::size_t Read(char* buffer, std::size_t capacity) override {
        const std::size_t count = bytes_.Read(buffer, capacity);
        if (count == 0) {
            throw std::logic_error("read past the end of the response");
        }
        return count;
    }

private:
    StringByteSource bytes_;
};

TEST(HttpResponseReaderKeptOpen, StopsReadingWhereTheResponseEnds) {
    // A null body marks a response that must be refused, which is different from the empty body of
    // the 204. The 404 announces 100 bytes that never come, so its error has to follow from the
    // head alone: waiting for the body would run into the logic_error.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody", "body"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n0\r\nT: 1\r\n\r\n",
         "body"},
        {"HTTP/1.1 204 No Content\r\n\r\n", ""},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 100\r\n\r\n", nullptr},
    };
    for (const auto& [response, body] : cases) {
        KeptOpenSource source(response);
        StringSink sink;
        if (body == nullptr) {
            EXPECT_THROW(ReadHttpResponse(source, sink), HttpStatusError) << response;
        } else {
            // ASSERT ends the test when the read throws, so the comparison below never looks at
            // the sink of a read that failed.
            ASSERT_NO_THROW(ReadHttpResponse(source, sink)) << response;
            EXPECT_EQ(sink.Text(), body);
        }
    }
}

// Answers to requests sent ahead on one connection: each read takes its own response, whatever
// came with it of the next stays for the next, wherever the stream is cut.
TEST(HttpResponseStreamTest, ReadsTheResponsesOneAfterTheOther) {
    // Four responses end in four ways: by Content-Length, by the last chunk and its trailer after
    // an interim answer, by a status that has no body, and by the end of the stream. The last kind
    // can only stand at the end, because everything after its head counts as its body.
    const std::string bytes = "HTTP/1.1 206 P\r\nContent-Length: 3\r\n\r\none"
                              "HTTP/1.1 100 Continue\r\n\r\n"
                              "HTTP/1.1 206 P\r\nTransfer-Encoding: chunked\r\n\r\n"
                              "3\r\ntwo\r\n0\r\nT: 1\r\n\r\n"
                              "HTTP/1.1 204 No Content\r\n\r\n"
                              "HTTP/1.0 206 P\r\n\r\nto the end";
    // The flag says whether another response can follow on the connection. It is false only for
    // the last one, which is HTTP/1.0 and has no length.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"one", true}, {"two", true}, {"", true}, {"to the end", false}};
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, bytes.size()}) {
        StringByteSource source(bytes, piece);
        // One stream object serves all four reads, because it may already hold bytes of the next
        // response when a read returns. The buffer of five bytes is shorter than any of the status
        // lines, so every head takes several fills.
        HttpResponseStream stream(source, 5);
        for (const auto& [body, open] : expected) {
            StringSink sink;
            // The empty check accepts any status. With RequireSuccess the 206 answers would be
            // thrown as status errors, as the PartialContent row of the table shows.
            const HttpResponseHead head = stream.Read(sink, [](const HttpResponseHead&) {});
            EXPECT_EQ(sink.Text(), body) << "pieces of " << piece;
            EXPECT_EQ(LeavesConnectionOpen(head), open) << "pieces of " << piece;
        }
    }
}

TEST(HttpResponseStreamTest, AStreamThatEndsBeforeTheNextResponseFails) {
    // The second response breaks off inside its status line, right after the code, so there are
    // bytes to read but no complete head.
    const std::string bytes = "HTTP/1.1 206 P\r\nContent-Length: 3\r\n\r\noneHTTP/1.1 206";
    StringByteSource source(bytes);
    HttpResponseStream stream(source);
    StringSink sink;
    // Accepts every head, so the error expected from the second read can only come from the stream
    // ending and not from a check of the status.
    const auto any = [](const HttpResponseHead&) {
    };
    stream.Read(sink, any);
    // Checked before the second read, which is given the same sink.
    EXPECT_EQ(sink.Text(), "one");
    EXPECT_THROW(stream.Read(sink, any), ConnectionError);
}

// Serves a head line that never ends.
class EndlessLineSource : public ByteSource {
public:
    explicit EndlessLineSource(std::string start) : start_(std::move(start)) {}

    // Gives out the start text first and then the letter x without end. The position is kept in
    // served_ across calls, so the buffer sizes the reader asks for do not matter: after "HTTP/1.1
    // 200 OK", which has 15 characters, byte 15 is the first x.
    std::size_t Read(char* buffer, std::size_t capacity) override {
        // Stops a reader that has no limit of its own. The error is not a MalformedResponseError,
        // so the test fails instead of filling the memory. The margin of a hundred line lengths
        // leaves room for a reader that takes in more than one line before it checks.
        if (served_ > 100 * kMaxResponseLineLength) {
            throw std::logic_error("the reader kept collecting a line without end");
        }
        const std::size_t count = std::min(capacity, std::size_t{1000});
        for (std::size_t i = 0; i < count; ++i, ++served_) {
            buffer[i] = served_ < start_.size() ? start_[served_] : 'x';
        }
        return count;
    }

private:
    std::string start_;
    std::size_t served_ = 0;
};

// The answer to a CONNECT: what comes after its head belongs to the tunnel and stays unread.
TEST(ReadHttpResponseHead, TakesNoByteAfterTheHead) {
    // The interim answer must be passed over here as well, and the two bytes after the final blank
    // line stand for the first bytes of the tunnel.
    const std::string bytes = "HTTP/1.1 100 Continue\r\n\r\n"
                              "HTTP/1.1 200 Connection established\r\nX: y\r\n\r\n\x16\x03";
    StringByteSource source(bytes);
    const HttpResponseHead head = ReadHttpResponseHead(source);
    EXPECT_EQ(head.statusLine, "HTTP/1.1 200 Connection established");
    EXPECT_EQ(head.statusCode, 200);
    char rest[8];
    // Read fills the array before the string is built from it, since the count it returns is an
    // argument of that constructor. The array has room for more than the two bytes expected, so a
    // line break left unread would show up just as a byte taken too many would.
    EXPECT_EQ(std::string(rest, source.Read(rest, sizeof rest)), "\x16\x03");

    // The status line is complete but the blank line is missing, so the head has not ended when
    // the stream does.
    const std::string_view cutShort = "HTTP/1.1 200 Connection established\r\n";
    StringByteSource cut(cutShort);
    EXPECT_THROW(ReadHttpResponseHead(cut), ConnectionError);
}

// A proxy's 407 on a connection it keeps open: the body after the head is read to its end and no
// further, and whether the connection can carry the next request follows from the head.
TEST(ReadHttpResponseBody, ReadsTheBodyAfterTheHeadAndTellsWhetherTheConnectionStaysOpen) {
    // The flag open has two uses: it is the expected answer of LeavesConnectionOpen, and it
    // chooses the source the response is read from.
    struct Case {
        const char* response;
        const char* body;
        bool open;
    };
    // The rows cover what decides the flag: close wins over keep-alive in the same header and in
    // any letter case, HTTP/1.0 without a Connection header does not stay open, and neither does a
    // body that only the end of the stream can end.
    const Case cases[] = {
        {"HTTP/1.1 407 P\r\nContent-Length: 4\r\n\r\ndeny", "deny", true},
        {"HTTP/1.1 407 P\r\nTransfer-Encoding: chunked\r\n\r\n4\r\ndeny\r\n0\r\n\r\n", "deny",
         true},
        {"HTTP/1.1 407 P\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n", "", true},
        {"HTTP/1.1 407 P\r\nConnection: Keep-Alive, CLOSE\r\nContent-Length: 0\r\n\r\n", "", false},
        {"HTTP/1.0 407 P\r\nContent-Length: 0\r\n\r\n", "", false},
        // The end of the stream ends the body: nothing can follow it.
        {"HTTP/1.1 407 P\r\n\r\nto the end", "to the end", false},
        {"HTTP/1.1 407 P\r\nTransfer-Encoding: gzip\r\n\r\nto the end", "to the end", false},
    };
    for (const Case& c : cases) {
        // Where the connection stays open, a read past the response would wait for good.
        KeptOpenSource kept(c.response);
        StringByteSource ending{std::string_view(c.response)};
        // The two sources are of different classes, and the conditional operator finds no common
        // type for them by itself. Casting one to the base class lets the other convert to it, and
        // no object is copied.
        ByteSource& source = c.open ? static_cast<ByteSource&>(kept) : ending;
        const HttpResponseHead head = ReadHttpResponseHead(source);
        StringSink sink;
        // The head read just before tells where the body ends, so both calls need the same source
        // and this order.
        ReadHttpResponseBody(source, head, sink);
        EXPECT_EQ(sink.Text(), c.body) << c.response;
        EXPECT_EQ(LeavesConnectionOpen(head), c.open) << c.response;
    }
}

TEST(HttpResponseReaderLimits, RefusesLinesWithoutEnd) {
    // One start for each kind of line the reader collects: the status line, a header line, the
    // line with a chunk's size, and a trailer line after the last chunk.
    for (const char* start : {"HTTP/1.1 200 OK", "HTTP/1.1 200 OK\r\nX-Endless: ",
                              "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1",
                              "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nT: "}) {
        EndlessLineSource source(start);
        StringSink sink;
        EXPECT_THROW(ReadHttpResponse(source, sink), MalformedResponseError) << start;
    }
}

TEST(HttpResponseReaderLimits, AcceptsLinesUpToTheLimitWithoutTheirLineBreak) {
    for (const char* lineBreak : {"\r\n", "\n"}) {
        for (const std::size_t length : {kMaxResponseLineLength, kMaxResponseLineLength + 1}) {
            // The three characters of "X: " count towards the line, so it comes out exactly as
            // long as the length under test. The same length passes with either line break, which
            // shows that neither the CR nor the LF is counted.
            const std::string response = "HTTP/1.1 200 OK\r\nX: " + std::string(length - 3, 'v') +
                                         lineBreak + "Content-Length: 1\r\n\r\n!";
            StringByteSource source(response);
            StringSink sink;
            if (length == kMaxResponseLineLength) {
                ReadHttpResponse(source, sink);
                EXPECT_EQ(sink.Text(), "!");
            } else {
                EXPECT_THROW(ReadHttpResponse(source, sink), MalformedResponseError);
            }
        }
    }
}

TEST(HttpResponseReaderLimits, RefusesAHeadOfManyLines) {
    std::string response = "HTTP/1.1 200 OK\r\n";
    const std::string line = "X: " + std::string(1000, 'v') + "\r\n";
    // Each line adds 1005 bytes, and the loop ends with the first one that takes the head over the
    // limit. The blank line added afterwards completes the head, so it cannot be refused for being
    // cut short.
    while (response.size() <= kMaxResponseHeadSize) {
        response += line;
    }
    response += "\r\n";
    StringByteSource source(response);
    StringSink sink;
    EXPECT_THROW(ReadHttpResponse(source, sink), MalformedResponseError);
}

TEST(HttpResponseReaderLimits, ReadsABodyOfManySmallChunks) {
    std::string response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Each chunk takes six bytes, five of them framing, so the framing alone adds up to about one
    // and a quarter times the limit on a head. A reader that counted the lines of the chunks
    // towards that limit would refuse this body.
    const std::size_t chunks = kMaxResponseHeadSize / 4;
    for (std::size_t i = 0; i < chunks; ++i) {
        response += "1\r\nx\r\n";
    }
    response += "0\r\n\r\n";
    StringByteSource source(response);
    StringSink sink;
    ReadHttpResponse(source, sink);
    EXPECT_EQ(sink.Text(), std::string(chunks, 'x'));
}

} // namespace
