/*
 * Sends a planned package out as one forward stream. A shared cursor names the step the next byte
 * belongs to, and a counter holds the bytes gone out. Server bytes fill the steps taken from the
 * server, and a step once filled releases the cache copies right behind it. The counter also
 * decides what is still to be fetched.
 */
#include "lookup/ordered_rebuild.h"

#include <algorithm>
#include <utility>

OrderedRebuild::OrderedRebuild(std::vector<RebuildStep> steps, RebuildOutput& output)
    : steps_(std::move(steps)), output_(output) {
}

void OrderedRebuild::CopyWhatFollows() {
    while (next_ < steps_.size() && steps_[next_].from == RebuildStep::From::Cache) {
        output_.Copy(steps_[next_]);
        written_ = steps_[next_].target.End();
        ++next_;
    }
}

std::uint64_t OrderedRebuild::Receive(std::uint64_t offset, std::string_view bytes) {
    std::uint64_t taken = 0;
    CopyWhatFollows();
    // With 100 bytes out, 50 bytes arriving at offset 80 lose their first 20 and can give up to
    // 30. Testing the offset first keeps the unsigned subtraction from wrapping.
    while (next_ < steps_.size() && offset <= written_ && written_ - offset < bytes.size()) {
        const ByteRange& target = steps_[next_].target;
        const auto skip = static_cast<std::size_t>(written_ - offset);
        const auto count = static_cast<std::size_t>(
            std::min<std::uint64_t>(bytes.size() - skip, target.End() - written_));
        output_.Write(bytes.substr(skip, count));
        written_ += count;
        taken += count;
        if (written_ == target.End()) {
            ++next_;
            CopyWhatFollows();
        }
    }
    return taken;
}

std::vector<ByteRange> OrderedRebuild::Unwritten(std::span<const ByteRange> ranges) const {
    std::vector<ByteRange> left;
    for (const ByteRange& range : ranges) {
        if (range.End() > written_) {
            const std::uint64_t from = std::max(range.offset, written_);
            left.push_back({from, range.End() - from});
        }
    }
    std::ranges::sort(left, {}, &ByteRange::offset);
    return left;
}
