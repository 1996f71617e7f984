/*
 * Plans how to build a new package from packed data in cached packages and as few fetched bytes as
 * pay off. PlanDelta indexes the cached entries by name, ranks the packages by the bytes they
 * could give, and finds for each new entry a copy whose place in the new file can be worked out.
 * The gaps between the copies become fetches, which are merged and packed into requests, and
 * copies that fall inside a merged fetch are dropped. Last, the cost is weighed against a whole
 * download. The steps rely on spans, copies and fetches staying in ascending order of offset.
 */
#include "lookup/delta_plan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string_view>
#include <utility>

namespace {

// Data descriptors hold the checksum and both sizes, of 4 or (ZIP64) 8 bytes, with or without
// their signature.
bool IsDescriptorLength(std::uint64_t length) {
    return length == 12 || length == 16 || length == 20 || length == 24;
}

// Judges by the central directory's fields alone; no packed bytes are compared here.
bool SamePackedData(const PackageEntry& left, const PackageEntry& right) {
    return left.name == right.name && left.crc32 == right.crc32 &&
           left.packedSize == right.packedSize && left.size == right.size &&
           left.method == right.method && left.flags == right.flags && !IsEncrypted(left) &&
           !IsEncrypted(right);
}

// Where an entry's packed data lies in a cached file.
struct CachedData {
    std::uint64_t headerOffset = 0;
    std::uint64_t dataOffset = 0;
};

// The entries of one cached package whose packed data lies whole in its file, by name.
class CachedIndex {
public:
    explicit CachedIndex(const CachedPackage& package) {
        for (std::size_t index = 0; index < package.entries.size(); ++index) {
            const PackageEntry& entry = package.entries[index];
            const std::optional<std::uint64_t> data =
                index < package.dataOffsets.size() ? package.dataOffsets[index] : std::nullopt;
            // The order of the tests keeps the unsigned subtraction from wrapping: package.size -
            // *data is worked out only once *data is known to be within the file. The first test
            // also keeps the header length that ReuseOf derives from these offsets from wrapping.
            if (data && *data >= entry.localHeaderOffset + kLocalHeaderFixedSize &&
                *data <= package.size && entry.packedSize <= package.size - *data) {
                // The key and the pointer refer into package.entries, so the package must outlive
                // the index and its entries must not be moved or changed meanwhile.
                byName_.emplace(entry.name,
                                std::pair{&entry, CachedData{entry.localHeaderOffset, *data}});
            }
        }
    }

    [[nodiscard]] std::optional<CachedData> Find(const PackageEntry& wanted) const {
        // A package may hold several entries of one name, so each is compared until one agrees in
        // all fields.
        const auto [first, last] = byName_.equal_range(wanted.name);
        for (auto match = first; match != last; ++match) {
            if (SamePackedData(*match->second.first, wanted)) {
                return match->second.second;
            }
        }
        return std::nullopt;
    }

private:
    std::multimap<std::string_view, std::pair<const PackageEntry*, CachedData>> byName_;
};

// The room an entry has in the new file: from its local header to the next one, or to the
// central directory.
struct EntrySpan {
    const PackageEntry* entry = nullptr;
    std::uint64_t end = 0;
};

std::vector<EntrySpan> EntrySpans(const NewPackage& package) {
    std::vector<const PackageEntry*> byOffset;
    for (const PackageEntry& entry : package.entries) {
        if (entry.localHeaderOffset < package.directoryOffset) {
            byOffset.push_back(&entry);
        }
    }
    std::ranges::stable_sort(byOffset, {}, &PackageEntry::localHeaderOffset);
    std::vector<EntrySpan> spans;
    for (std::size_t index = 0; index < byOffset.size(); ++index) {
        const std::uint64_t offset = byOffset[index]->localHeaderOffset;
        // Entries that claim the same offset are all left out, since the room cannot be told apart
        // between them; their bytes are fetched instead. With offsets 0, 100, 100 and 300 and the
        // directory at 500, the spans are 0 to 100 and 300 to 500.
        const bool sharesItsOffset =
            (index > 0 && byOffset[index - 1]->localHeaderOffset == offset) ||
            (index + 1 < byOffset.size() && byOffset[index + 1]->localHeaderOffset == offset);
        if (!sharesItsOffset) {
            const std::uint64_t end = index + 1 < byOffset.size()
                                          ? byOffset[index + 1]->localHeaderOffset
                                          : package.directoryOffset;
            spans.push_back({byOffset[index], end});
        }
    }
    return spans;
}

// Where the entry's packed data begins in the new file, taking its local header to be
// headerLength long; nothing when the rest of its room is not what may follow the data.
std::optional<std::uint64_t> DataOffsetIn(const EntrySpan& span, std::uint64_t headerLength) {
    const PackageEntry& entry = *span.entry;
    const std::uint64_t room = span.end - entry.localHeaderOffset;
    // headerLength is held against room first, so that room - headerLength cannot wrap, here or
    // below.
    if (headerLength < kLocalHeaderFixedSize || headerLength > room ||
        entry.packedSize > room - headerLength) {
        return std::nullopt;
    }
    const std::uint64_t after = room - headerLength - entry.packedSize;
    // The data and its descriptor, if flagged, must fill the room exactly. With a room of 600, a
    // header of 50 and 534 packed bytes, 16 are left: right for an entry with a descriptor, wrong
    // for one without.
    if (HasDataDescriptor(entry) ? !IsDescriptorLength(after) : after != 0) {
        return std::nullopt;
    }
    return entry.localHeaderOffset + headerLength;
}

struct Reuse {
    CopySpan copy;
    HeaderExpectation header;
};

// Tries the sources in their order and takes the first whose header length fits the span. If none
// fits, the first source with matching data can still serve, with a header length worked out from
// the room.
std::optional<Reuse> ReuseOf(const EntrySpan& span, const std::vector<CachedIndex>& indexes,
                             std::span<const std::size_t> sourceOrder) {
    const PackageEntry& entry = *span.entry;
    if (entry.packedSize == 0) {
        return std::nullopt;
    }
    const auto reuse = [&entry](std::uint64_t data, std::size_t source, const CachedData& cached) {
        return Reuse{{{data, entry.packedSize}, source, cached.dataOffset},
                     {entry.localHeaderOffset, data}};
    };
    // The same packer writes the same fields into the local header of the same entry.
    std::optional<std::pair<std::size_t, CachedData>> firstMatch;
    for (const std::size_t source : sourceOrder) {
        const std::optional<CachedData> cached = indexes[source].Find(entry);
        if (!cached) {
            continue;
        }
        if (const std::optional<std::uint64_t> data =
                DataOffsetIn(span, cached->dataOffset - cached->headerOffset)) {
            return reuse(*data, source, *cached);
        }
        if (!firstMatch) {
            firstMatch.emplace(source, *cached);
        }
    }
    // Where no cached header fits and no descriptor follows, the header fills the room before the
    // data; with a descriptor of unknown length after it, nothing tells where the data begins.
    const std::uint64_t room = span.end - entry.localHeaderOffset;
    // The last test guards the subtraction below, which would wrap if the packed data were larger
    // than the room.
    if (!firstMatch || HasDataDescriptor(entry) || entry.packedSize > room) {
        return std::nullopt;
    }
    // A room of 600 with 550 packed bytes gives a header of 50. Nothing is left after the data
    // then, so DataOffsetIn can only refuse a header shorter than the fixed part.
    const std::optional<std::uint64_t> data = DataOffsetIn(span, room - entry.packedSize);
    if (!data) {
        return std::nullopt;
    }
    return reuse(*data, firstMatch->first, firstMatch->second);
}

// The cached packages, those that give the most bytes of the new package first.
std::vector<std::size_t> SourceOrder(const NewPackage& package,
                                     const std::vector<CachedIndex>& indexes) {
    // An estimate for ranking only: a match counts here even if its place in the new file cannot
    // be worked out later.
    std::vector<std::uint64_t> bytes(indexes.size(), 0);
    for (const PackageEntry& entry : package.entries) {
        for (std::size_t source = 0; source < indexes.size(); ++source) {
            if (indexes[source].Find(entry)) {
                bytes[source] += entry.packedSize;
            }
        }
    }
    std::vector<std::size_t> order(indexes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The sort is stable, so packages that give equally many bytes keep the caller's order.
    std::ranges::stable_sort(order, std::greater{},
                             [&bytes](std::size_t source) { return bytes[source]; });
    return order;
}

// The reuses that lie before the tail, the last one cut where the tail begins.
std::vector<Reuse> BeforeTail(std::vector<Reuse> reuses, std::uint64_t tailOffset) {
    std::erase_if(reuses, [tailOffset](const Reuse& reuse) {
        return reuse.copy.target.offset >= tailOffset;
    });
    for (Reuse& reuse : reuses) {
        // With the tail at 1000, a copy of 900 to 1200 shrinks to 100 bytes; the rest is at hand
        // in the tail.
        reuse.copy.target.length =
            std::min(reuse.copy.target.End(), tailOffset) - reuse.copy.target.offset;
    }
    return reuses;
}

// What lies between the copies, up to the tail.
std::vector<ByteRange> Between(const std::vector<Reuse>& reuses, std::uint64_t tailOffset) {
    std::vector<ByteRange> ranges;
    // at is the end of what is covered so far. Copies at 50 to 200 and 300 to 400 with the tail at
    // 500 leave 0 to 50, 200 to 300 and 400 to 500. This needs the copies ascending and apart,
    // which holds because each lies within its own entry's span.
    std::uint64_t at = 0;
    for (const Reuse& reuse : reuses) {
        if (reuse.copy.target.offset > at) {
            ranges.push_back({at, reuse.copy.target.offset - at});
        }
        at = reuse.copy.target.End();
    }
    if (tailOffset > at) {
        ranges.push_back({at, tailOffset - at});
    }
    return ranges;
}

bool InsideAFetch(const ByteRange& target, const std::vector<ByteRange>& fetches) {
    // Finds the first fetch that begins beyond the target's start; as fetches are ascending and
    // apart, only the one before it can hold the target.
    const auto after = std::ranges::upper_bound(fetches, target.offset, {}, &ByteRange::offset);
    return after != fetches.begin() && std::prev(after)->End() >= target.End();
}

std::string Percent(double share) {
    // The cap keeps the value within what llround can return, however far the cost exceeds the
    // package.
    constexpr double kLargest = 1e6;
    return std::to_string(std::llround(std::min(share * 100, kLargest))) + " %";
}

} // namespace

CachedPackage DescribeCachedPackage(ArchiveBytes& file, std::vector<PackageEntry> entries) {
    CachedPackage package{.size = file.Size(), .entries = std::move(entries), .dataOffsets = {}};
    package.dataOffsets.reserve(package.entries.size());
    // An entry without a readable header still gets its empty place, so that dataOffsets and
    // entries share their indexes.
    for (const PackageEntry& entry : package.entries) {
        package.dataOffsets.push_back(LocalDataOffset(file, entry.localHeaderOffset));
    }
    return package;
}

std::uint64_t DeltaPlan::FetchedBytes() const {
    return std::accumulate(
        fetches.begin(), fetches.end(), tail.length,
        [](std::uint64_t sum, const ByteRange& range) { return sum + range.length; });
}

std::uint64_t DeltaPlan::CopiedBytes() const {
    return std::accumulate(
        copies.begin(), copies.end(), std::uint64_t{0},
        [](std::uint64_t sum, const CopySpan& copy) { return sum + copy.target.length; });
}

DeltaDecision PlanDelta(const NewPackage& package, std::span<const CachedPackage> cached,
                        const DeltaLimits& limits) {
    // Later steps subtract tailOffset from size without looking again, so this must come first.
    if (package.tailOffset > package.size || package.directoryOffset > package.size) {
        return {std::nullopt, "the end of the package does not agree with its size"};
    }
    // One index for each cached package, in the same order, so a source number serves for indexes,
    // cached and reusedPerSource alike.
    std::vector<CachedIndex> indexes(cached.begin(), cached.end());
    const std::vector<std::size_t> order = SourceOrder(package, indexes);
    std::vector<Reuse> reuses;
    for (const EntrySpan& span : EntrySpans(package)) {
        if (std::optional<Reuse> reuse = ReuseOf(span, indexes, order)) {
            reuses.push_back(*reuse);
        }
    }
    reuses = BeforeTail(std::move(reuses), package.tailOffset);
    if (reuses.empty()) {
        return {std::nullopt, "no cached package holds the same packed data of any of its entries"};
    }

    DeltaPlan plan;
    plan.packageSize = package.size;
    plan.tail = {package.tailOffset, package.size - package.tailOffset};
    plan.fetches = MergeRanges(Between(reuses, package.tailOffset), package.size, limits.requests);
    plan.requests = PackRequests(plan.fetches, limits.requests);
    plan.reusedPerSource.assign(cached.size(), 0);
    for (const Reuse& reuse : reuses) {
        // Merging may have closed a gap by fetching across a copy; those bytes come from the
        // server anyway, so the copy and its header expectation are dropped together.
        if (!InsideAFetch(reuse.copy.target, plan.fetches)) {
            plan.copies.push_back(reuse.copy);
            plan.headers.push_back(reuse.header);
            ++plan.reusedPerSource[reuse.copy.source];
        }
    }
    plan.reusedEntries = plan.copies.size();
    // Counts every entry that is not copied, including empty ones and those that lie in the tail.
    plan.fetchedEntries = package.entries.size() - plan.reusedEntries;

    // Each request is charged as if it were bytesPerRoundTrip more bytes. If that were 1 MB, 40 MB
    // in 10 requests would cost 50 MB, half of a 100 MB package and so within a share of 0.70.
    const double cost = static_cast<double>(plan.FetchedBytes()) +
                        (static_cast<double>(plan.requests.size()) *
                         static_cast<double>(limits.requests.bytesPerRoundTrip));
    // Not 0 here: a reuse was left that begins before the tail, and the tail begins no later than
    // the package ends. So the divisions below are sound.
    const auto whole = static_cast<double>(package.size);
    if (plan.copies.empty() || cost > limits.wholeDownloadShare * whole) {
        return {std::nullopt, "the plan would cost " + Percent(cost / whole) +
                                  " of the package, more than " +
                                  Percent(limits.wholeDownloadShare)};
    }
    return {std::move(plan), ""};
}
