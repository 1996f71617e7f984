#pragma once

#include "lookup/body_sink.h"
#include "lookup/byte_source.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A line of the response head longer than this is refused, so that a peer that never sends a line
// feed cannot make the program collect bytes without end.
inline constexpr std::size_t kMaxResponseLineLength = std::size_t{64} * 1024;

// The same for a whole head (status line and header lines), and for the trailer of a chunked body.
inline constexpr std::size_t kMaxResponseHeadSize = std::size_t{1024} * 1024;

// Each receive and each write of a part file costs a call into the system (under Wine, a trip to
// its server as well): pieces of a megabyte let a package arrive as fast as the line brings it.
inline constexpr std::size_t kResponseBufferSize = std::size_t{1024} * 1024;

// Interim answers before the response itself; a server that sends more is not answering.
inline constexpr std::size_t kMaxInterimResponses = 16;

// The status line and the header lines of one response, as received.
struct HttpResponseHead {
    std::string statusLine; // without its line break
    int statusCode = 0;
    std::vector<std::pair<std::string, std::string>> headers; // name, value without outer blanks

    // Whether a header of that name (compared without regard to case) is present.
    [[nodiscard]] bool Has(std::string_view name) const;

    // The values of every header of that name, in the order received.
    [[nodiscard]] std::vector<std::string_view> ValuesOf(std::string_view name) const;
};

// Decides whether the body of a response is wanted, by throwing when it is not.
using ResponseHeadCheck = std::function<void(const HttpResponseHead&)>;

// The check of a plain request: a status from 200 to 299 but 206 (a part only), without a Location
// header, is a success; every other response fails with HttpStatusError.
void RequireSuccess(const HttpResponseHead& head);

// Reads one HTTP/1.x response from source, through a buffer of bufferSize bytes (at least one):
// interim 1xx responses other than 101 are passed over, up to kMaxInterimResponses of them; the
// final head must pass check, and then the body goes to sink unchanged, in pieces of at most
// bufferSize bytes. The body ends where its chunked coding or its Content-Length says, else with
// the stream. A stream that ends early fails with ConnectionError, one that is not HTTP (or more
// interim answers) with MalformedResponseError.
void ReadHttpResponse(ByteSource& source, BodySink& sink,
                      const ResponseHeadCheck& check = RequireSuccess,
                      std::size_t bufferSize = kResponseBufferSize);

class ResponseReader;

// Reads the responses that source brings one after the other, as a connection kept open for
// several requests does: each as ReadHttpResponse would, the bytes that came with one response
// but lie beyond it kept for the next.
class HttpResponseStream {
public:
    explicit HttpResponseStream(ByteSource& source, std::size_t bufferSize = kResponseBufferSize);
    HttpResponseStream(const HttpResponseStream&) = delete;
    HttpResponseStream& operator=(const HttpResponseStream&) = delete;
    HttpResponseStream(HttpResponseStream&&) = delete;
    HttpResponseStream& operator=(HttpResponseStream&&) = delete;
    ~HttpResponseStream();

    // Reads the next response, its body to sink when its head passes check; returns its head.
    HttpResponseHead Read(BodySink& sink, const ResponseHeadCheck& check);

private:
    std::unique_ptr<ResponseReader> reader_;
};

// Reads the final head of one response from source (interim answers passed over) and no byte after
// it: what follows the head, such as the first bytes through a proxy's tunnel, stays in source.
// Fails as ReadHttpResponse does.
HttpResponseHead ReadHttpResponseHead(ByteSource& source);

// Reads the body of the response whose head ReadHttpResponseHead took from source, to sink, as
// ReadHttpResponse would.
void ReadHttpResponseBody(ByteSource& source, const HttpResponseHead& head, BodySink& sink);

// Whether the connection can carry another request once the body of the response of head has been
// read: an HTTP/1.1 answer whose body ends where its chunked coding or Content-Length says (not
// with the stream), without "Connection: close".
[[nodiscard]] bool LeavesConnectionOpen(const HttpResponseHead& head);
