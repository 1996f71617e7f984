/*
 * Gathers the pieces of a response in one string and throws before a piece would take it past the
 * limit.
 */
#include "lookup/document_sink.h"

#include "lookup/network_error.h"

#include <new>

DocumentSink::DocumentSink(std::string url, std::size_t limit)
    : url_(std::move(url)), limit_(limit) {
}

void DocumentSink::Write(std::string_view bytes) {
    // text_ stays within limit_, so the subtraction cannot wrap, as a sum of sizes could. Exactly
    // limit_ bytes still pass.
    if (bytes.size() > limit_ - text_.size()) {
        throw DocumentTooLargeError("The document at " + url_ + " is larger than " +
                                    std::to_string(limit_) + " bytes");
    }
    try {
        text_.append(bytes);
    } catch (const std::bad_alloc&) {
        throw Exception("Not enough memory for the document at " + url_);
    }
}
