// Feeds arbitrary bytes to the reading of a multipart/byteranges answer: the first line is its
// Content-Type, the rest its body. Besides the sanitizers' findings, the reader must fail only
// with network errors and read the same whether the body comes in one piece or byte by byte, and
// the bytes kept of each part must lie in the part and in the ranges asked.

#include "lookup/byteranges_reader.h"
#include "lookup/network_error.h"
#include "lookup/range_answer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::vector<ByteRange> kAsked{{0, 10}, {20, 10}, {100, 50}};
constexpr std::uint64_t kPackageSize = 1000;

class CheckingSink : public ByterangesSink {
public:
    void BeginPart(const ContentRange& range) override {
        text += "[" + std::to_string(range.first) + "-" + std::to_string(range.last) + "]";
        for (const ByteRange& kept : coverage.Accept(range)) {
            const bool inPart = kept.offset >= range.first && kept.End() <= range.last + 1;
            const bool inAsked = std::ranges::any_of(kAsked, [&kept](const ByteRange& asked) {
                return kept.offset >= asked.offset && kept.End() <= asked.End();
            });
            if (kept.length == 0 || !inPart || !inAsked) {
                std::abort();
            }
        }
    }
    void Write(std::string_view bytes) override { text += bytes; }
    void EndPart() override { text += "[end]"; }

    RangeCoverage coverage{kAsked, kPackageSize};
    std::string text;
};

std::string Read(std::string_view boundary, std::string_view body, std::size_t piece) {
    CheckingSink sink;
    try {
        ByterangesReader reader(boundary, sink);
        for (std::size_t at = 0; at < body.size() && !reader.Done(); at += piece) {
            reader.Feed(body.substr(at, piece));
        }
        reader.Finish();
    } catch (const EIdException& error) {
        return sink.text + "[error]" + error.Message();
    }
    for (const ByteRange& missing : sink.coverage.Missing()) {
        if (missing.length == 0) {
            std::abort();
        }
    }
    return sink.text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the fuzzer hands raw bytes.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t lineFeed = std::min(bytes.find('\n'), bytes.size());
    const std::string boundary = ByterangesBoundary(bytes.substr(0, lineFeed)).value_or("b");
    const std::string_view body = bytes.substr(std::min(lineFeed + 1, bytes.size()));
    if (Read(boundary, body, 1) != Read(boundary, body, body.size() + 1)) {
        std::abort();
    }
    return 0;
}
