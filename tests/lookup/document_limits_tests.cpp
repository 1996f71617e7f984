// Documents are a few bytes: a server whose answer does not end, in size or in time, fails the
// exchange with a network error instead of filling the memory or holding the program.
#include "lookup/document_sink.h"
#include "lookup/http_exchange.h"
#include "lookup/network_error.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/never_stopped.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <typeinfo>

namespace {

using test_support::LoopbackHttpServer;
using test_support::Reply;
using namespace std::chrono_literals;

// The program's limits with shorter times, so that a dripping server fails within seconds.
constexpr platform::TcpTimeLimits kShortLimits{5s, 1s, 2s};

const std::string kOkHead = "HTTP/1.1 200 OK\r\n";

// A body without length, one byte at a time; it ends when the server closes the connection.
Reply Dripping(int bytes, std::chrono::milliseconds interval) {
    Reply reply{{{.bytes = kOkHead + "\r\n"}}, false};
    reply.steps.insert(reply.steps.end(), bytes, {.pause = interval, .bytes = "9"});
    return reply;
}

// More than any document, on a connection the server keeps open.
Reply Endless() {
    Reply reply{{{.bytes = kOkHead + "\r\n"}}, true};
    reply.steps.insert(reply.steps.end(), 40, {.bytes = std::string(std::size_t{64} * 1024, '9')});
    return reply;
}

struct DocumentLimitCase {
    const char* name;
    Reply reply;
    std::size_t bodySize;        // when the exchange succeeds
    const std::type_info* error; // the network error expected, or none
    std::string message;         // {url} and {peer} stand for the server's
};

void PrintTo(const DocumentLimitCase& c, std::ostream* out) {
    *out << c.name;
}

class DocumentLimitTest : public testing::TestWithParam<DocumentLimitCase> {
protected:
    [[nodiscard]] std::string Expected(std::string text) const {
        for (const auto& [token, value] :
             {std::pair<std::string, std::string>{"{url}", server_.Url("/doc")},
              {"{peer}", "127.0.0.1:" + std::to_string(server_.Port())}}) {
            if (const auto at = text.find(token); at != std::string::npos) {
                text.replace(at, token.size(), value);
            }
        }
        return text;
    }

    LoopbackHttpServer server_;
};

TEST_P(DocumentLimitTest, EndsInTheDocumentOrANetworkError) {
    const DocumentLimitCase& c = GetParam();
    server_.Serve("/doc", c.reply);
    DocumentSink sink(server_.Url("/doc"));
    try {
        PerformHttpGet(ParseHttpAddress(server_.Url("/doc")), sink, kShortLimits,
                       test_support::kNeverStopped);
        EXPECT_EQ(c.error, nullptr) << "succeeded";
        EXPECT_EQ(sink.TakeText().size(), c.bodySize);
    } catch (const EIdException& error) {
        ASSERT_NE(c.error, nullptr) << error.Message();
        EXPECT_EQ(typeid(error), *c.error) << error.Message();
        EXPECT_EQ(error.Message(), Expected(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, DocumentLimitTest,
    testing::Values(DocumentLimitCase{"OneMegabyteArrivesWhole",
                                      Reply::Document(std::string(kMaxDocumentSize, 'x')),
                                      kMaxDocumentSize, nullptr, ""},
                    DocumentLimitCase{"OneByteMoreIsRefused",
                                      Reply::Document(std::string(kMaxDocumentSize + 1, 'x')), 0,
                                      &typeid(DocumentTooLargeError),
                                      "The document at {url} is larger than 1048576 bytes"},
                    DocumentLimitCase{"StreamWithoutEndIsCutAtTheLimit", Endless(), 0,
                                      &typeid(DocumentTooLargeError),
                                      "The document at {url} is larger than 1048576 bytes"},
                    DocumentLimitCase{"SlowButDoneWithinTheTotalTime", Dripping(3, 300ms), 3,
                                      nullptr, ""},
                    DocumentLimitCase{"DrippingServerRunsOutOfTheTotalTime", Dripping(20, 300ms), 0,
                                      &typeid(NetworkTimeoutError),
                                      "No complete answer from {peer} within 2 s"}),
    test_support::CaseName());

} // namespace
