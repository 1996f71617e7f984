#pragma once

#include "lookup/byte_range.h"
#include "lookup/package_layout.h"
#include "lookup/range_requests.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// How a new package is made from packages already in the cache and the bytes the server still has
// to send: which entries' packed data is copied from where, and which byte ranges are fetched in
// which requests. Plain rules over the central directories; the files and the connection are the
// caller's.

// The package to fetch, as the answer to a request for its end describes it.
struct NewPackage {
    std::uint64_t size = 0;
    std::uint64_t directoryOffset = 0; // where its central directory begins
    std::vector<PackageEntry> entries;
    // The bytes from here to the end came with that answer and are not fetched again.
    std::uint64_t tailOffset = 0;
};

// A package in the cache.
struct CachedPackage {
    std::uint64_t size = 0;
    std::vector<PackageEntry> entries;
    // Where each entry's packed data begins in the file, in the order of entries: nothing where no
    // whole local header lies at its offset.
    std::vector<std::optional<std::uint64_t>> dataOffsets;
};

// The cached package with the entries of its central directory, its local headers read from the
// file.
[[nodiscard]] CachedPackage DescribeCachedPackage(ArchiveBytes& file,
                                                  std::vector<PackageEntry> entries);

struct DeltaLimits {
    RequestLimits requests;
    // A plan whose bytes and requests cost more than this share of the package is given up for the
    // whole download.
    double wholeDownloadShare = 0.70;
};

// Packed data of the new file taken from a cached package.
struct CopySpan {
    ByteRange target;               // in the new file
    std::size_t source = 0;         // the cached package, by its place in the list planned from
    std::uint64_t sourceOffset = 0; // where the same bytes begin in that file

    bool operator==(const CopySpan&) const = default;
};

// A local header of the new file that the plan took to be of a length the central directory does
// not tell: the rebuilt file must have its data begin at dataOffset, or the copies are misplaced.
struct HeaderExpectation {
    std::uint64_t headerOffset = 0;
    std::uint64_t dataOffset = 0;

    bool operator==(const HeaderExpectation&) const = default;
};

struct DeltaPlan {
    std::uint64_t packageSize = 0;
    ByteRange tail; // at hand already
    // Ascending and apart, all before the tail: with the copies and the tail they make the file.
    std::vector<ByteRange> fetches;
    std::vector<std::vector<ByteRange>> requests; // the fetches, in order
    std::vector<CopySpan> copies;                 // ascending
    std::vector<HeaderExpectation> headers;
    std::size_t reusedEntries = 0;
    std::size_t fetchedEntries = 0;
    std::vector<std::size_t> reusedPerSource; // how many entries each cached package gives

    // What comes from the server, the tail included.
    [[nodiscard]] std::uint64_t FetchedBytes() const;
    [[nodiscard]] std::uint64_t CopiedBytes() const;
};

// A plan, or why the package is downloaded whole instead.
struct DeltaDecision {
    std::optional<DeltaPlan> plan;
    std::string whyWhole; // empty when there is a plan
};

// An entry of the new package is copied from a cached package when an entry there has the same
// name, CRC-32, sizes, method and flags, neither is encrypted, and the new file's layout tells
// where its packed data begins: its local header is taken to be as long as the cached one, or,
// where that does not fit and no data descriptor follows, to fill the room before the data.
// Where several cached packages hold an entry, the one that gives the most bytes in all is
// used. Everything else before the tail is fetched, in ranges merged as limits make cheapest.
[[nodiscard]] DeltaDecision PlanDelta(const NewPackage& package,
                                      std::span<const CachedPackage> cached,
                                      const DeltaLimits& limits);
