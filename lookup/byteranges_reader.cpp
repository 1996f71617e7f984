/*
 * Takes apart a multipart/byteranges body that arrives in pieces cut anywhere, and hands the bytes
 * of each part to a sink. Feed runs a state machine that goes from delimiter to delimiter end,
 * head and data and back to the delimiter, until "--" after a boundary leads to the epilogue. What
 * a piece leaves unfinished stays in matched_, line_, headSize_ and remaining_, so the next call
 * goes on at the same byte. The caller feeds the whole body and then calls Finish, which throws if
 * the closing delimiter has not come.
 */
#include "lookup/byteranges_reader.h"

#include "lookup/header_values.h"
#include "lookup/network_error.h"
#include "platform/text_rules.h"

#include <algorithm>

namespace {

// The blanks a delimiter line may end in; more are not padding.
constexpr std::size_t kMaxPaddingSize = 64;

[[noreturn]] void Malformed(const std::string& what) {
    throw MalformedResponseError("The server's multipart answer is damaged: " + what);
}

bool IsTokenCharacter(char c) {
    constexpr std::string_view kOthers = "!#$%&'*+-.^_`|~";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           kOthers.find(c) != std::string_view::npos;
}

} // namespace

ByterangesReader::ByterangesReader(std::string_view boundary, ByterangesSink& sink)
    : delimiter_("\r\n--" + std::string(boundary)), sink_(sink) {
}

void ByterangesReader::Feed(std::string_view bytes) {
    // Each step takes at least one byte or changes the state, so the loop ends; one piece may run
    // through several states and parts.
    while (!bytes.empty()) {
        std::size_t used = 0;
        switch (state_) {
        case State::Delimiter:
            used = FeedDelimiter(bytes);
            break;
        case State::DelimiterEnd:
            used = FeedDelimiterEnd(bytes);
            break;
        case State::Head:
            used = FeedHead(bytes);
            break;
        case State::Data:
            used = FeedData(bytes);
            break;
        case State::Epilogue:
            return;
        }
        bytes.remove_prefix(used);
    }
}

void ByterangesReader::Finish() const {
    if (state_ != State::Epilogue) {
        Malformed("it ends before its closing boundary");
    }
}

std::size_t ByterangesReader::FeedDelimiter(std::string_view bytes) {
    // The body's first delimiter needs no line break before it.
    if (parts_ == 0 && matched_ == 0 && bytes.front() == '-') {
        // Counts the CR LF of the delimiter as already matched. The test for matched_ == 0
        // confines this to the very first byte of the body; later delimiters need their line
        // break.
        matched_ = 2;
    }
    std::size_t used = 0;
    while (used < bytes.size() && matched_ < delimiter_.size()) {
        // The delimiter must stand exactly here, because the data before it was counted out by its
        // range. So one wrong byte is an error, and no search or stepping back is needed.
        if (bytes[used] != delimiter_[matched_]) {
            Malformed(parts_ == 0 ? "it does not begin with its boundary"
                                  : "a part is not followed by the boundary");
        }
        ++used;
        ++matched_;
    }
    if (matched_ == delimiter_.size()) {
        matched_ = 0;
        line_.clear();
        state_ = State::DelimiterEnd;
    }
    return used;
}

// After the boundary: "--" closes the body; blanks and a line break begin the next part.
std::size_t ByterangesReader::FeedDelimiterEnd(std::string_view bytes) {
    const char c = bytes.front();
    line_ += c;
    if (line_ == "-") {
        return 1;
    }
    if (line_ == "--") {
        if (parts_ == 0) {
            Malformed("it holds no part");
        }
        state_ = State::Epilogue;
        return 1;
    }
    // The byte just added is the last of line_, so the one before it tells whether a CR came last.
    // Once it did, only LF is accepted: " \r\n" passes, "\r \n" does not.
    const bool afterReturn = line_.size() >= 2 && line_[line_.size() - 2] == '\r';
    const bool padding = (c == ' ' || c == '\t' || c == '\r') && !afterReturn;
    if (c == '\n' && afterReturn && line_.front() != '-') {
        line_.clear();
        headSize_ = 0;
        range_.reset();
        // A line that began with "-" can only go on to "--", so anything else after it fails here.
        // The CR counts towards the limit: 63 blanks with CR LF pass, 64 do not.
        state_ = State::Head;
    } else if (!padding || line_.front() == '-' || line_.size() > kMaxPaddingSize) {
        Malformed("its boundary line holds more than the boundary");
    }
    return 1;
}

std::size_t ByterangesReader::FeedHead(std::string_view bytes) {
    const std::size_t lineFeed = bytes.find('\n');
    const std::size_t used = lineFeed == std::string_view::npos ? bytes.size() : lineFeed + 1;
    // Tested before the bytes are appended, so line_ cannot outgrow the limit even when no line
    // feed ever comes. headSize_ adds up all lines of one head, the blank one included.
    if (headSize_ + used > kMaxPartHeadSize) {
        Malformed("the head of a part is longer than " + std::to_string(kMaxPartHeadSize) +
                  " bytes");
    }
    headSize_ += used;
    line_.append(bytes.substr(0, used));
    if (lineFeed != std::string_view::npos) {
        EndHeadLine();
    }
    return used;
}

void ByterangesReader::EndHeadLine() {
    // The first CR must be the one before the LF, which also turns down a stray CR inside the
    // line, as in "a\r\r\n".
    if (!line_.ends_with("\r\n") || line_.find('\r') != line_.size() - 2) {
        Malformed("a line of a part's head does not end in CR LF");
    }
    const std::string_view line = std::string_view(line_).substr(0, line_.size() - 2);
    if (line.empty()) {
        if (!range_) {
            Malformed("a part has no Content-Range");
        }
        sink_.BeginPart(*range_);
        ++parts_;
        // Both ends of the range belong to it: first 0 and last 499 give 500 bytes.
        remaining_ = range_->last - range_->first + 1;
        state_ = State::Data;
    } else {
        const std::size_t colon = line.find(':');
        const std::string_view name = line.substr(0, colon);
        if (colon == std::string_view::npos || name.empty() ||
            !std::ranges::all_of(name, IsTokenCharacter)) {
            Malformed("a part's head holds a line that is not a header");
        }
        if (text::EqualIgnoringCase(name, "Content-Range")) {
            // A second Content-Range empties range_ on purpose, so that the test below turns down
            // a repeated header and an unreadable one alike.
            range_ = range_ ? std::nullopt : ParseContentRange(TrimBlanks(line.substr(colon + 1)));
            if (!range_ || !range_->total) {
                Malformed("a part has two Content-Range headers, or one that is not a range of "
                          "bytes of a known length");
            }
        }
    }
    line_.clear();
}

std::size_t ByterangesReader::FeedData(std::string_view bytes) {
    // Compared in 64 bits, since a part may be larger than std::size_t can tell on a 32-bit build;
    // the result is at most bytes.size(), so the cast loses nothing.
    const std::size_t used =
        static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, bytes.size()));
    sink_.Write(bytes.substr(0, used));
    remaining_ -= used;
    if (remaining_ == 0) {
        sink_.EndPart();
        state_ = State::Delimiter;
    }
    return used;
}
