// Feeds arbitrary bytes to the HTTP response reader, as one response and as the responses of a
// connection kept open one after the other. Besides the sanitizers' findings, the reader must
// fail only with network errors, and it must read the same whether the bytes come in one piece
// into a buffer that holds them all or byte by byte into a buffer smaller than a line. The
// buffers are small, as the inputs are: the program's megabyte would cost more to fill than a
// whole run of the reader.

#include "lookup/http_response_reader.h"
#include "lookup/network_error.h"
#include "tests/support/string_sink.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using test_support::StringSink;

struct Result {
    std::optional<std::string> body; // of each response read, one after the other
    std::string error;

    bool operator==(const Result&) const = default;
};

Result ReadInPieces(std::string_view bytes, std::size_t piece, std::size_t buffer) {
    StringByteSource source(bytes, piece);
    StringSink sink;
    try {
        ReadHttpResponse(source, sink, RequireSuccess, buffer);
        return {sink.TakeText(), ""};
    } catch (const EIdException& error) {
        return {std::nullopt, error.Message()};
    }
}

// The bodies of the responses read one after the other until one fails or the bytes end.
Result ReadSeveralInPieces(std::string_view bytes, std::size_t piece, std::size_t buffer) {
    constexpr int kMostResponses = 8;
    StringByteSource source(bytes, piece);
    HttpResponseStream stream(source, buffer);
    std::string bodies;
    try {
        for (int response = 0; response < kMostResponses; ++response) {
            StringSink sink;
            const HttpResponseHead head = stream.Read(sink, RequireSuccess);
            bodies += sink.TakeText() + "\n";
            if (!LeavesConnectionOpen(head)) {
                break;
            }
        }
        return {bodies, ""};
    } catch (const EIdException& error) {
        return {bodies, error.Message()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (ReadInPieces(bytes, 1, 7) != ReadInPieces(bytes, bytes.size(), 4096) ||
        ReadSeveralInPieces(bytes, 1, 7) != ReadSeveralInPieces(bytes, bytes.size(), 4096)) {
        std::abort();
    }
    return 0;
}
