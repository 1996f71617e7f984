#pragma once

#include <cstdint>
#include <string_view>

// The revision on the first line of a revision document: every byte before the first line feed,
// converted with text::ToInteger. A carriage return before the line feed, a trailing space or a
// document without any line feed fail with ConversionError.
std::int32_t RevisionFromDocument(std::string_view body);
