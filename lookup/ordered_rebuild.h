#pragma once

#include "lookup/package_rebuild.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Where a rebuilt package goes, in the order of its bytes.
class RebuildOutput {
public:
    RebuildOutput() = default;
    RebuildOutput(const RebuildOutput&) = delete;
    RebuildOutput& operator=(const RebuildOutput&) = delete;
    RebuildOutput(RebuildOutput&&) = delete;
    RebuildOutput& operator=(RebuildOutput&&) = delete;
    virtual ~RebuildOutput() = default;

    // The bytes of a step from the cache, copied from its cached package.
    virtual void Copy(const RebuildStep& step) = 0;
    // Bytes of the server, next after all that went before.
    virtual void Write(std::string_view bytes) = 0;
};

// Writes a planned package strictly from its first byte to its last, so that no more than a piece
// of it is ever held: the copies from the cache go out as soon as the server's bytes before them
// have, and the server's bytes only when they come for the very byte that is next. Bytes that
// come again, or that lie further on (a server that sends parts in another order), are dropped, to
// be asked for again.
class OrderedRebuild {
public:
    OrderedRebuild(std::vector<RebuildStep> steps, RebuildOutput& output);

    // Copies what comes from the cache at the written end, until the next byte is the server's.
    void CopyWhatFollows();

    // Bytes of the server that begin at offset of the package; returns how many of them went out.
    std::uint64_t Receive(std::uint64_t offset, std::string_view bytes);

    // How many bytes of the package have gone out: it is whole when they are all of its bytes.
    [[nodiscard]] std::uint64_t Written() const { return written_; }
    [[nodiscard]] bool Whole() const { return next_ == steps_.size(); }

    // The bytes of ranges that have not gone out yet, ascending: of each range, what lies past the
    // written end.
    [[nodiscard]] std::vector<ByteRange> Unwritten(std::span<const ByteRange> ranges) const;

private:
    std::vector<RebuildStep> steps_;
    RebuildOutput& output_;
    std::size_t next_ = 0;      // the step that the next byte belongs to
    std::uint64_t written_ = 0; // the package's bytes that went out
};
