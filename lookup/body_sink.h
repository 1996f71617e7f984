#pragma once

#include <cstdint>
#include <string_view>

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
