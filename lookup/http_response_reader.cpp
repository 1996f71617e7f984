#include "lookup/http_response_reader.h"

#include "lookup/http_status.h"
#include "lookup/network_error.h"
#include "platform/text_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

using http_status::kPartialContent;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// "HTTP/" version, a space, three digits, then the end or a space and the reason phrase.
int ParseStatusCode(std::string_view statusLine) {
    const auto space = statusLine.find(' ');
    const bool codeStandsAlone = space != std::string_view::npos &&
                                 statusLine.size() >= space + 4 &&
                                 (statusLine.size() == space + 4 || statusLine[space + 4] == ' ');
    const std::optional<unsigned> code =
        codeStandsAlone ? text::ParseDigits<unsigned>(statusLine.substr(space + 1, 3))
                        : std::nullopt;
    if (statusLine.substr(0, 5) != "HTTP/" || !code) {
        throw MalformedResponseError("The server's answer does not begin with an HTTP status line");
    }
    return static_cast<int>(*code);
}

// Informational answers (100 Continue, 103 Early Hints and the like) come before the response
// itself. 101 Switching Protocols is not one of them: after it the peer speaks another protocol.
bool IsInterim(int statusCode) {
    return statusCode >= 100 && statusCode <= 199 && statusCode != 101;
}

// No size of a body or a chunk beyond what a file can hold.
constexpr std::uint64_t kLargestSize = std::uint64_t{1} << 62;

// Digits only.
std::uint64_t ParseContentLength(std::string_view digits) {
    const std::optional<std::uint64_t> value = text::ParseDigits<std::uint64_t>(digits);
    if (!value || *value > kLargestSize) {
        throw MalformedResponseError("Invalid Content-Length in the response");
    }
    return *value;
}

// Every Content-Length value, also those listed in one header, must agree.
std::optional<std::uint64_t> ContentLength(const HttpResponseHead& head) {
    std::optional<std::uint64_t> length;
    for (std::string_view values : head.ValuesOf("Content-Length")) {
        while (true) {
            const auto comma = values.find(',');
            const std::uint64_t value = ParseContentLength(TrimBlanks(values.substr(0, comma)));
            if (length && *length != value) {
                throw MalformedResponseError("Conflicting Content-Length in the response");
            }
            length = value;
            if (comma == std::string_view::npos) {
                break;
            }
            values.remove_prefix(comma + 1);
        }
    }
    return length;
}

// Chunked framing applies when chunked is the last transfer coding applied.
std::optional<bool> IsChunked(const HttpResponseHead& head) {
    const auto codings = head.ValuesOf("Transfer-Encoding");
    if (codings.empty()) {
        return std::nullopt;
    }
    const std::string_view last = codings.back();
    const auto comma = last.rfind(',');
    return text::EqualIgnoringCase(
        TrimBlanks(comma == std::string_view::npos ? last : last.substr(comma + 1)), "chunked");
}

// A chunk-size line: hexadecimal digits, optional blanks, then nothing or a chunk extension.
std::uint64_t ParseChunkSize(std::string_view line) {
    const std::size_t digitsEnd =
        std::min(line.find_first_not_of("0123456789abcdefABCDEF"), line.size());
    const std::optional<std::uint64_t> size =
        text::ParseDigits<std::uint64_t>(line.substr(0, digitsEnd), 16);
    const std::string_view rest = TrimBlanks(line.substr(digitsEnd));
    if (!size || *size > kLargestSize || (!rest.empty() && rest.front() != ';')) {
        throw MalformedResponseError("Invalid chunk size in the response");
    }
    return *size;
}

} // namespace

// Reads responses through a buffer of its own: bytes after a response that came with it stay in
// the buffer, for the next response on the same stream.
class ResponseReader {
public:
    ResponseReader(ByteSource& source, std::size_t bufferSize)
        : source_(source), buffer_(bufferSize) {}

    HttpResponseHead ReadFinalHead() {
        for (std::size_t interim = 0;; ++interim) {
            HttpResponseHead head = ReadHead();
            if (!IsInterim(head.statusCode)) {
                return head;
            }
            if (interim == kMaxInterimResponses) {
                throw MalformedResponseError("The server sent more than " +
                                             std::to_string(kMaxInterimResponses) +
                                             " interim answers and no response");
            }
        }
    }

    // The final head, then the body to sink when the head passes check.
    HttpResponseHead ReadResponse(BodySink& sink, const ResponseHeadCheck& check) {
        HttpResponseHead head = ReadFinalHead();
        check(head);
        ReadBody(head, sink);
        return head;
    }

    void ReadBody(const HttpResponseHead& head, BodySink& sink) {
        if (head.statusCode == 204) {
            return;
        }
        const std::optional<bool> chunked = IsChunked(head);
        if (chunked.has_value()) {
            *chunked ? CopyChunked(sink) : CopyToEnd(sink);
            return;
        }
        const std::optional<std::uint64_t> length = ContentLength(head);
        if (!length) {
            CopyToEnd(sink);
            return;
        }
        sink.ExpectLength(*length);
        CopyExactly(*length, sink);
    }

private:
    HttpResponseHead ReadHead() {
        std::size_t budget = kMaxResponseHeadSize;
        HttpResponseHead head;
        head.statusLine = ReadLine(budget, "the response");
        head.statusCode = ParseStatusCode(head.statusLine);
        ReadFields(budget, head.headers);
        return head;
    }

    // Header or trailer lines up to the empty line; a line that begins with a blank continues
    // the one before it, and a line without a colon is passed over.
    void ReadFields(std::size_t& budget, std::vector<std::pair<std::string, std::string>>& fields) {
        while (true) {
            const std::string line = ReadLine(budget, "the response header");
            if (line.empty()) {
                return;
            }
            if (IsBlank(line.front())) {
                if (!fields.empty()) {
                    fields.back().second += ' ';
                    fields.back().second += TrimBlanks(line);
                }
                continue;
            }
            const auto colon = line.find(':');
            if (colon != std::string::npos) {
                const std::string_view view(line);
                fields.emplace_back(TrimBlanks(view.substr(0, colon)),
                                    TrimBlanks(view.substr(colon + 1)));
            }
        }
    }

    void CopyChunked(BodySink& sink) {
        while (true) {
            const std::uint64_t size = ParseChunkSize(ReadBodyLine());
            if (size == 0) {
                std::size_t budget = kMaxResponseHeadSize;
                std::vector<std::pair<std::string, std::string>> trailers;
                ReadFields(budget, trailers);
                return;
            }
            CopyExactly(size, sink);
            if (!ReadBodyLine().empty()) {
                throw MalformedResponseError("Invalid chunk end in the response");
            }
        }
    }

    // Chunk-size lines are limited one by one only: a long body may have many of them.
    std::string ReadBodyLine() {
        std::size_t budget = kMaxResponseHeadSize;
        return ReadLine(budget, "the whole body");
    }

    void CopyExactly(std::uint64_t length, BodySink& sink) {
        while (length > 0) {
            if (!EnsureBuffered()) {
                throw ConnectionError("Connection closed before the whole body arrived");
            }
            const std::size_t count =
                static_cast<std::size_t>(std::min<std::uint64_t>(length, end_ - begin_));
            sink.Write(std::string_view(buffer_.data() + begin_, count));
            begin_ += count;
            length -= count;
        }
    }

    void CopyToEnd(BodySink& sink) {
        while (EnsureBuffered()) {
            sink.Write(std::string_view(buffer_.data() + begin_, end_ - begin_));
            begin_ = end_;
        }
    }

    // A line up to its line feed, without the line feed and a carriage return before it.
    std::string ReadLine(std::size_t& budget, std::string_view awaited) {
        std::string line;
        while (true) {
            if (!EnsureBuffered()) {
                throw ConnectionError("Connection closed before " + std::string(awaited) +
                                      " arrived");
            }
            const char* start = buffer_.data() + begin_;
            const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
            const std::size_t taken =
                feed == nullptr ? end_ - begin_ : static_cast<std::size_t>(feed - start);
            // One more byte than the longest line may still be the carriage return.
            if (line.size() + taken > kMaxResponseLineLength + 1 || line.size() + taken >= budget) {
                throw MalformedResponseError("The response header is too long");
            }
            line.append(start, taken);
            begin_ += taken;
            if (feed != nullptr) {
                ++begin_;
                budget -= line.size() + 1;
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                if (line.size() > kMaxResponseLineLength) {
                    throw MalformedResponseError("The response header is too long");
                }
                return line;
            }
        }
    }

    // Whether unread bytes are in the buffer, reading more when it is empty.
    bool EnsureBuffered() {
        if (begin_ == end_) {
            begin_ = 0;
            end_ = source_.Read(buffer_.data(), buffer_.size());
        }
        return begin_ != end_;
    }

    ByteSource& source_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

void RequireSuccess(const HttpResponseHead& head) {
    // A request without a range never gets a 206 answer rightly: it holds a part of the document
    // only, and taken for a success it would be stored as the whole package.
    const bool success = head.statusCode >= 200 && head.statusCode <= 299 &&
                         head.statusCode != kPartialContent && !head.Has("Location");
    if (!success) {
        throw HttpStatusError(head.statusLine, head.statusCode);
    }
}

bool HttpResponseHead::Has(std::string_view name) const {
    return !ValuesOf(name).empty();
}

std::vector<std::string_view> HttpResponseHead::ValuesOf(std::string_view name) const {
    std::vector<std::string_view> values;
    for (const auto& [headerName, value] : headers) {
        if (text::EqualIgnoringCase(headerName, name)) {
            values.emplace_back(value);
        }
    }
    return values;
}

void ReadHttpResponse(ByteSource& source, BodySink& sink, const ResponseHeadCheck& check,
                      std::size_t bufferSize) {
    static_cast<void>(ResponseReader(source, bufferSize).ReadResponse(sink, check));
}

HttpResponseHead ReadHttpResponseHead(ByteSource& source) {
    // A buffer of one byte never takes a byte beyond the head's empty line.
    ResponseReader reader(source, 1);
    return reader.ReadFinalHead();
}

void ReadHttpResponseBody(ByteSource& source, const HttpResponseHead& head, BodySink& sink) {
    ResponseReader reader(source, kResponseBufferSize);
    reader.ReadBody(head, sink);
}

HttpResponseStream::HttpResponseStream(ByteSource& source, std::size_t bufferSize)
    : reader_(std::make_unique<ResponseReader>(source, bufferSize)) {
}

HttpResponseStream::~HttpResponseStream() = default;

HttpResponseHead HttpResponseStream::Read(BodySink& sink, const ResponseHeadCheck& check) {
    return reader_->ReadResponse(sink, check);
}

bool LeavesConnectionOpen(const HttpResponseHead& head) {
    if (!head.statusLine.starts_with("HTTP/1.1 ")) {
        return false;
    }
    for (const std::string_view value : head.ValuesOf("Connection")) {
        for (std::size_t start = 0; start <= value.size();) {
            const std::size_t comma = std::min(value.find(',', start), value.size());
            if (text::EqualIgnoringCase(TrimBlanks(value.substr(start, comma - start)), "close")) {
                return false;
            }
            start = comma + 1;
        }
    }
    const std::optional<bool> chunked = IsChunked(head);
    return head.statusCode == 204 ||
           (chunked.has_value() ? *chunked : ContentLength(head).has_value());
}
