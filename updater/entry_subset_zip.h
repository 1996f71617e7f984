#pragma once

#include "lookup/zip_archive_check.h"
#include "platform/exception.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

// A zip archive of some of a package's entries, for the unzip tool to unpack only those: each
// chosen entry's local header, packed data and data descriptor are copied byte for byte, then
// come a central directory of their records as the package gives them (only where each entry now
// lies changes) and the end record, with the ZIP64 records where the values need them.

// The package's central directory or an entry's place in the file is not what copying needs.
class EntrySubsetError : public Exception {
public:
    using Exception::Exception;
};

// Hands the archive of the package's entries at the places chosen (ascending, in the order of the
// package's central directory) to write, piece by piece: the memory it takes does not grow with
// the entries' data. An entry's bytes in the package run from its local header to where the next
// entry's local header or the central directory begins. EntrySubsetError when the package is
// not one whole zip archive by the rules of ZipArchiveDefect (its message then ends in the
// defect), an entry chosen is not in it or an entry's data runs into the next entry's.
void WriteEntrySubset(ArchiveBytes& package, const std::vector<std::size_t>& chosen,
                      const std::function<void(std::string_view)>& write);
