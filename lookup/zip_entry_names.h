#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The unzip tool writes an entry where its name says, below the folder it unpacks into, and
// rewrites a name that the system would not take as it stands. Either way the program could not
// tell afterwards which file the entry became: the names are checked before anything is touched.

// Why the unzip tool would not write an entry of this name as it stands inside the folder it
// unpacks into ("a device name", "a \"..\" part", ...); empty when it would. The name is in UTF-8,
// its parts separated by "/", a directory's ending in "/".
[[nodiscard]] std::string UnsafeNameReason(std::string_view name);

// The form in which the file system compares names: two names of the same form are one file.
using NameCaseKey = std::function<std::string(std::string_view)>;

// The first rule the names of a package's entries break, as "The package holds an entry that
// cannot be unpacked safely: "data/CON" (a device name)": a name of its own (UnsafeNameReason),
// two entries of one name but for case, or a name that is a file in one entry and a folder (of
// its own or holding another entry) in another. Empty when they break none.
[[nodiscard]] std::string UnsafeEntriesDefect(const std::vector<std::string>& names,
                                              const NameCaseKey& caseKey);
