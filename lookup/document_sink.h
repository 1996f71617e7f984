#pragma once

#include "lookup/body_sink.h"

#include <cstddef>
#include <string>
#include <string_view>

// The revision, SelfUpdate and Website documents are a few bytes; one of more than this comes from
// a server that is not what it should be, and must not fill the memory.
inline constexpr std::size_t kMaxDocumentSize = std::size_t{1024} * 1024;

// Collects a remote document in memory, up to limit bytes. More fails the exchange with
// DocumentTooLargeError; a lack of memory fails it with an error that says so, naming url.
class DocumentSink : public BodySink {
public:
    explicit DocumentSink(std::string url, std::size_t limit = kMaxDocumentSize);

    void Write(std::string_view bytes) override;

    [[nodiscard]] std::string TakeText() noexcept { return std::move(text_); }

private:
    std::string url_;
    std::size_t limit_;
    std::string text_;
};
