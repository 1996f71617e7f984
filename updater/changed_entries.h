#pragma once

#include "lookup/zip_archive_check.h"

#include <cstddef>
#include <vector>

// Over a game folder that holds the installed package unpacked, unpacking a newer package only
// needs its entries that the installed one does not hold as they are.

// The places (ascending) of the entries of newer that differ from installed: a file whose name
// (in its encoding), CRC-32 or unpacked size no entry of installed shares, every directory, and
// every entry whose name another entry of either package shares, whatever the letter case, since
// the folder holds only one file of that name and which one is not sure.
[[nodiscard]] std::vector<std::size_t>
ChangedEntries(const std::vector<ZipDirectoryEntry>& newer,
               const std::vector<ZipDirectoryEntry>& installed);
