#pragma once

#include "lookup/resume_rules.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The head of one part (its header lines and the blank line after them) may not be longer than
// this, so that a body without line breaks cannot make the reader collect bytes without end.
inline constexpr std::size_t kMaxPartHeadSize = std::size_t{8} * 1024;

// Where the parts of a multipart/byteranges body go, in the order they come.
class ByterangesSink {
public:
    ByterangesSink() = default;
    ByterangesSink(const ByterangesSink&) = delete;
    ByterangesSink& operator=(const ByterangesSink&) = delete;
    ByterangesSink(ByterangesSink&&) = delete;
    ByterangesSink& operator=(ByterangesSink&&) = delete;
    virtual ~ByterangesSink() = default;

    virtual void BeginPart(const ContentRange& range) = 0;
    // The part's bytes, in pieces: as many in all as its range holds.
    virtual void Write(std::string_view bytes) = 0;
    virtual void EndPart() = 0;
};

// Reads a multipart/byteranges body fed in pieces of any size. Each part is a delimiter line, its
// header lines with exactly one Content-Range, a blank line, and exactly the bytes of that range;
// the body may begin with a line break and ends with the closing delimiter, after which the
// reader ignores what comes. Lines end in CR LF. A body that breaks these rules throws
// MalformedResponseError.
class ByterangesReader {
public:
    ByterangesReader(std::string_view boundary, ByterangesSink& sink);

    void Feed(std::string_view bytes);

    // The closing delimiter has come: the rest of the body is of no use.
    [[nodiscard]] bool Done() const { return state_ == State::Epilogue; }

    // The body has ended; throws MalformedResponseError unless it was whole.
    void Finish() const;

private:
    enum class State : std::uint8_t { Delimiter, DelimiterEnd, Head, Data, Epilogue };

    std::size_t FeedDelimiter(std::string_view bytes);
    std::size_t FeedDelimiterEnd(std::string_view bytes);
    std::size_t FeedHead(std::string_view bytes);
    std::size_t FeedData(std::string_view bytes);
    void EndHeadLine();

    std::string delimiter_; // CR LF, "--" and the boundary
    ByterangesSink& sink_;
    State state_ = State::Delimiter;
    std::size_t matched_ = 0; // of the delimiter
    std::string line_;        // the line read so far
    std::size_t headSize_ = 0;
    std::size_t parts_ = 0;
    std::optional<ContentRange> range_;
    std::uint64_t remaining_ = 0; // of the part's bytes
};
