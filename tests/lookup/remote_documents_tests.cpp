#include "lookup/http_exchange.h"
#include "lookup/network_error.h"
#include "lookup/remote_documents.h"
#include "lookup/transfer_progress.h"
#include "lookup/unit_RevisionLookup.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/never_stopped.h"
#include "tests/support/string_sink.h"
#include "tests/support/unanswering_port.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <typeinfo>

namespace {

using test_support::LoopbackHttpServer;
using test_support::Reply;
using test_support::StringSink;
using namespace std::chrono_literals;

// Short enough that a silent peer fails fast, long enough for a loaded test machine.
constexpr platform::TcpTimeLimits kTestLimits{5s, 1s};

// The whole request byte for byte, so a header added, dropped or moved in the client fails the
// comparison. The port belongs in the Host line because it is not the default one.
std::string ExpectedRequest(const std::string& target, std::uint16_t port) {
    return "GET " + target + " HTTP/1.1\r\n" + "Host: 127.0.0.1:" + std::to_string(port) + "\r\n" +
           "Accept: text/html, */*\r\n"
           "Accept-Encoding: identity\r\n"
           "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
           "\r\n";
}

// Each test gets a new fixture object and with it a server of its own, so the list of requests
// starts empty and holds only what that test sent.
class RemoteDocumentsTest : public testing::Test {
protected:
    LoopbackHttpServer server_;
};

TEST_F(RemoteDocumentsTest, EachExchangeSendsExactlyTheRequestOnAConnectionOfItsOwn) {
    server_.Serve("/devs/rev", Reply::Document("987\n"));
    server_.Serve("/win32/a.zip?x=1", Reply::Document("zip"));

    EXPECT_EQ(GetUrlText(server_.Url("/devs/rev"), test_support::kNeverStopped), "987\n");
    EXPECT_EQ(GetUrlText(server_.Url("/win32/a.zip?x=1#part"), test_support::kNeverStopped), "zip");

    EXPECT_EQ(server_.Requests(),
              (std::vector<std::string>{ExpectedRequest("/devs/rev", server_.Port()),
                                        ExpectedRequest("/win32/a.zip?x=1", server_.Port())}));
}

TEST_F(RemoteDocumentsTest, GetUrlTextAsksForTheRootWhenTheAddressHasNoPath) {
    server_.Serve("/", Reply::Document("root"));
    EXPECT_EQ(GetUrlText(server_.BaseAddress(), test_support::kNeverStopped), "root");
    EXPECT_EQ(server_.Requests(), std::vector<std::string>{ExpectedRequest("/", server_.Port())});
}

// What one exchange came to: the body, or the error's type and message.
struct ExchangeCase {
    const char* name;
    Reply reply;
    std::string body;            // when the exchange succeeds
    const std::type_info* error; // the network error expected, or none
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const ExchangeCase& c, std::ostream* out) {
    *out << c.name;
}

class ExchangeOutcomeTest : public testing::TestWithParam<ExchangeCase> {
protected:
    LoopbackHttpServer server_;
};

TEST_P(ExchangeOutcomeTest, EndsInTheBodyOrANetworkError) {
    const ExchangeCase& c = GetParam();
    server_.Serve("/doc", c.reply);
    server_.Serve("/elsewhere", Reply::Document("redirection followed"));
    StringSink sink;
    try {
        PerformHttpGet(ParseHttpAddress(server_.Url("/doc")), sink, kTestLimits,
                       test_support::kNeverStopped);
        EXPECT_EQ(c.error, nullptr) << "succeeded with " << sink.Text();
        EXPECT_EQ(sink.Text(), c.body);
    } catch (const EIdException& error) {
        ASSERT_NE(c.error, nullptr) << error.Message();
        EXPECT_EQ(typeid(error), *c.error) << error.Message();
        EXPECT_EQ(error.Message(), c.message);
    }
    EXPECT_EQ(server_.Requests().size(), 1U) << "no other request, no redirection followed";
}

// A step is a pause followed by the bytes to send. With holdOpen the connection stays open after
// the last step, so the client has to find the end of the body by itself.
Reply Steps(std::vector<Reply::Step> steps, bool holdOpen) {
    return Reply{std::move(steps), holdOpen};
}

// Must stay above kExchangeCases: both are built at run time in the order they are defined, and
// the table reads this string.
const std::string kOkHead = "HTTP/1.1 200 OK\r\n";

// The slow peer needs four pauses of 400 ms, 1.6 s in all, against a limit of 1 s, so the limit
// has to apply to each wait and not to the exchange. The chunked body is "987\n" and "abc", with
// the chunk extension and the trailer left out. A status of 200 that carries a Location still
// counts as a failure, and the message of a status error is the status line without its line end.
const std::vector<ExchangeCase> kExchangeCases = {
    {"ContentLengthOnAConnectionKeptOpen", Reply::Document("987\r\nsecond\n"), "987\r\nsecond\n",
     nullptr, ""},
    {"ChunkedOnAConnectionKeptOpen",
     Steps({{0ms, kOkHead + "Transfer-Encoding: chunked\r\n\r\n4;ext=1\r\n987\n\r\n"},
            {0ms, "3\r\nabc\r\n0\r\nTrailer: t\r\n\r\n"}},
           true),
     "987\nabc", nullptr, ""},
    {"EndOfConnectionEndsTheBody", Reply::Raw(kOkHead + "\r\nno length\n"), "no length\n", nullptr,
     ""},
    {"ContinueBeforeTheResponse",
     Steps(
         {{0ms, "HTTP/1.1 100 Continue\r\n\r\n"}, {100ms, kOkHead + "Content-Length: 2\r\n\r\nok"}},
         true),
     "ok", nullptr, ""},
    {"SlowButSteadyPeer",
     Steps({{400ms, kOkHead}, {400ms, "Content-Length: 3\r\n\r\n"}, {400ms, "a"}, {400ms, "bc"}},
           true),
     "abc", nullptr, ""},
    {"MovedPermanently",
     Reply::Raw(
         "HTTP/1.1 301 Moved Permanently\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n"),
     "", &typeid(HttpStatusError), "HTTP/1.1 301 Moved Permanently"},
    {"Found", Reply::Raw("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\n\r\n"), "",
     &typeid(HttpStatusError), "HTTP/1.1 302 Found"},
    {"SuccessWithLocation",
     Reply::Raw(kOkHead + "Location: /elsewhere\r\nContent-Length: 1\r\n\r\nx"), "",
     &typeid(HttpStatusError), "HTTP/1.1 200 OK"},
    {"NotModified", Reply::Raw("HTTP/1.1 304 Not Modified\r\n\r\n"), "", &typeid(HttpStatusError),
     "HTTP/1.1 304 Not Modified"},
    {"NotFound", Reply::Raw("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"), "",
     &typeid(HttpStatusError), "HTTP/1.1 404 Not Found"},
    {"Unauthorized", Reply::Raw("HTTP/1.1 401 Unauthorized\r\n\r\n"), "", &typeid(HttpStatusError),
     "HTTP/1.1 401 Unauthorized"},
    {"ServerError", Reply::Raw("HTTP/1.0 503 Service Unavailable\n\n"), "",
     &typeid(HttpStatusError), "HTTP/1.0 503 Service Unavailable"},
    {"BodyCutShort", Reply::Raw(kOkHead + "Content-Length: 100\r\n\r\nonly this"), "",
     &typeid(ConnectionError), "Connection closed before the whole body arrived"},
    {"ClosedWithoutAnswer", Reply::Raw(""), "", &typeid(ConnectionError),
     "Connection closed before the response arrived"},
    {"NotHttp", Reply::Raw("SSH-2.0-OpenSSH\r\n"), "", &typeid(MalformedResponseError),
     "The server's answer does not begin with an HTTP status line"},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Replies, ExchangeOutcomeTest, testing::ValuesIn(kExchangeCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RemoteDocumentsTest, SilentPeerRunsOutOfTime) {
    server_.Serve("/doc", Reply::Silent());
    server_.Serve("/stalls", Steps({{0ms, kOkHead + "Content-Length: 10\r\n\r\nabc"}}, true));
    for (const char* target : {"/doc", "/stalls"}) {
        StringSink sink;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(PerformHttpGet(ParseHttpAddress(server_.Url(target)), sink, kTestLimits,
                                    test_support::kNeverStopped),
                     NetworkTimeoutError)
            << target;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << target;
    }
}

TEST_F(RemoteDocumentsTest, RefusedConnectionIsANetworkError) {
    const std::string url =
        "http://127.0.0.1:" + std::to_string(test_support::ClosedLoopbackPort()) + "/devs/rev";
    EXPECT_THROW(GetUrlText(url, test_support::kNeverStopped), ConnectionError);
    EXPECT_THROW(GetRevisionFromUrl(url, test_support::kNeverStopped), EIdException);
}

TEST_F(RemoteDocumentsTest, UnansweredConnectionRunsOutOfTime) {
    const test_support::UnansweringLoopbackPort port;
    const std::string url = "http://127.0.0.1:" + std::to_string(port.Port()) + "/devs/rev";
    StringSink sink;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(
        PerformHttpGet(ParseHttpAddress(url), sink, {500ms, 60s}, test_support::kNeverStopped),
        NetworkTimeoutError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// The program asked to end at once (the session ends) does not wait for the document's own limits.
TEST_F(RemoteDocumentsTest, AStoppedDocumentExchangeEndsSoon) {
    server_.Serve("/devs/rev", Reply::Silent());
    const test_support::UnansweringLoopbackPort unanswering;
    for (const std::string& url :
         {server_.Url("/devs/rev"),
          "http://127.0.0.1:" + std::to_string(unanswering.Port()) + "/devs/rev"}) {
        platform::StopSignal stop;
        const std::jthread stopper([&stop] {
            std::this_thread::sleep_for(200ms);
            stop.Request();
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(GetRevisionFromUrl(url, stop), TransferCancelled) << url;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << url;
    }
}

TEST_F(RemoteDocumentsTest, OtherSchemesFailAsNetworkErrorsWithoutARequest) {
    server_.Serve("/devs/rev", Reply::Document("987\n"));
    const std::string address = "127.0.0.1:" + std::to_string(server_.Port()) + "/devs/rev";
    for (const std::string& url : {"ftp://" + address, address}) {
        EXPECT_THROW(GetUrlText(url, test_support::kNeverStopped), EIdException) << url;
    }
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(RemoteDocumentsTest, GetRevisionFromUrlReadsTheFirstLine) {
    server_.Serve("/devs/rev", Reply::Document("987\nr986\n"));
    server_.Serve("/rev", Reply::Document("987\r\n"));
    EXPECT_EQ(GetRevisionFromUrl(server_.Url("/devs/rev"), test_support::kNeverStopped), 987);
    try {
        GetRevisionFromUrl(server_.Url("/rev"), test_support::kNeverStopped);
        ADD_FAILURE() << "no conversion error";
    } catch (const EIdException& error) {
        ADD_FAILURE() << "a network error: " << error.Message();
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.Message(), "'987\\r' is not a valid integer value");
    }
}

TEST_F(RemoteDocumentsTest, FetchSelfUpdateInfoReadsTheSelfUpdateDocument) {
    server_.Serve(
        "/trvkau/AUServer/SelfUpdate/",
        Reply::Document(" Trolvik Auto Update 1.2\r\n|4|\r\nhttp://example/tau-1.2.zip |\r\n"));
    const SelfUpdateInfo info =
        FetchSelfUpdateInfo(server_.BaseAddress(), test_support::kNeverStopped);
    EXPECT_EQ(info.name, "Trolvik Auto Update 1.2");
    EXPECT_EQ(info.number, 4);
    EXPECT_EQ(info.url, "http://example/tau-1.2.zip");
    EXPECT_EQ(server_.Requests(), std::vector<std::string>{ExpectedRequest(
                                      "/trvkau/AUServer/SelfUpdate/", server_.Port())});
}

TEST_F(RemoteDocumentsTest, FetchSelfUpdateInfoPassesNetworkErrorsOn) {
    server_.Serve("/trvkau/AUServer/SelfUpdate/", Reply::Raw("HTTP/1.1 404 Not Found\r\n\r\n"));
    EXPECT_THROW(FetchSelfUpdateInfo(server_.BaseAddress(), test_support::kNeverStopped),
                 HttpStatusError);
}

} // namespace
