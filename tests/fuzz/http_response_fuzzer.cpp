// Feeds arbitrary bytes to the HTTP response reader. Besides the sanitizers' findings, the reader
// must fail only with network errors, and it must read the same whether the bytes come in one
// piece or byte by byte.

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
    std::optional<std::string> body;
    std::string error;

    bool operator==(const Result&) const = default;
};

Result ReadInPieces(std::string_view bytes, std::size_t piece) {
    StringByteSource source(bytes, piece);
    StringSink sink;
    try {
        ReadHttpResponse(source, sink);
        return {sink.TakeText(), ""};
    } catch (const EIdException& error) {
        return {std::nullopt, error.Message()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (ReadInPieces(bytes, 1) != ReadInPieces(bytes, 1 << 20)) {
        std::abort();
    }
    return 0;
}
