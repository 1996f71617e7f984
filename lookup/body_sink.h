#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// Where the body of a response goes, piece by piece as it arrives.
class BodySink {
public:
    BodySink() = default;
    BodySink(const BodySink&) = delete;
    BodySink& operator=(const BodySink&) = delete;
    BodySink(BodySink&&) = delete;
    BodySink& operator=(BodySink&&) = delete;
    virtual ~BodySink() = default;

    virtual void Write(std::string_view bytes) = 0;

    // The length of the body, told before its first byte when the response announces it.
    virtual void ExpectLength(std::uint64_t /*length*/) {}
};

// Collects the body in memory, for documents that are read as text.
class StringSink : public BodySink {
public:
    void Write(std::string_view bytes) override { text_.append(bytes); }

    [[nodiscard]] const std::string& Text() const noexcept { return text_; }
    [[nodiscard]] std::string TakeText() noexcept { return std::move(text_); }

private:
    std::string text_;
};
