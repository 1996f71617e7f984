/*
 * Converts a document's first line to a number; without a line feed, the conversion is given empty
 * text.
 */
#include "lookup/revision_document.h"

#include "platform/text_rules.h"

std::int32_t RevisionFromDocument(std::string_view body) {
    const auto feed = body.find('\n');
    return text::ToInteger(feed == std::string_view::npos ? std::string_view()
                                                          : body.substr(0, feed));
}
