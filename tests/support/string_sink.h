#pragma once

#include "lookup/body_sink.h"

#include <string>
#include <string_view>
#include <utility>

namespace test_support {

// Collects a response body in memory, without the limit that documents have, so that a test sees
// every byte the reader passed on.
class StringSink : public BodySink {
public:
    void Write(std::string_view bytes) override { text_.append(bytes); }

    [[nodiscard]] const std::string& Text() const noexcept { return text_; }
    [[nodiscard]] std::string TakeText() noexcept { return std::move(text_); }

private:
    std::string text_;
};

} // namespace test_support
