#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reading the game's change log, a listing in the layout of a Subversion log, newest entry first:
// a header "r<revision> | <author> | <date> | <count> line(s)", an empty line, exactly <count>
// message lines, then a line of dashes.

// Splits a file's text into lines; a line ends at CR LF, LF or CR, and a final line break does not
// start another line.
std::vector<std::string> SplitIntoLines(std::string_view content);

// Appends to changes the display lines of the entries newer than installedRevision: for each entry
// its "r<revision> | <author>" line, its message lines (the last one left out when blank) and a
// single space; then, when the lines ran out before the installed revision was reached, a note that
// tells how many changes are missing. Returns false, having appended only the failure item, when
// the lines hold no header at all. Throws ConversionError for a header whose numbers are not
// numbers and Exception for a line count that runs past the last line; items already appended stay.
bool ExtractChanges(const std::vector<std::string>& lines, std::int32_t installedRevision,
                    std::vector<std::string>& changes);
