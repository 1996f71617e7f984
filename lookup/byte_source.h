#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// Where the bytes of a response come from: a connection in the program, a string in tests.
class ByteSource {
public:
    ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    ByteSource(ByteSource&&) = delete;
    ByteSource& operator=(ByteSource&&) = delete;
    virtual ~ByteSource() = default;

    // Reads at least one byte into buffer and returns how many; 0 when the stream has ended.
    virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
};

// Serves a fixed text in pieces of at most pieceSize bytes, so that tests can cut a response at
// every place a connection might.
class StringByteSource : public ByteSource {
public:
    explicit StringByteSource(std::string_view bytes, std::size_t pieceSize = 4096)
        : bytes_(bytes), pieceSize_(pieceSize == 0 ? 1 : pieceSize) {}
    // The source only refers to the text, which must outlive it.
    StringByteSource(std::string&&, std::size_t = 0) = delete;

    std::size_t Read(char* buffer, std::size_t capacity) override {
        const std::size_t count = std::min({capacity, pieceSize_, bytes_.size()});
        bytes_.copy(buffer, count);
        bytes_.remove_prefix(count);
        return count;
    }

private:
    std::string_view bytes_;
    std::size_t pieceSize_;
};
