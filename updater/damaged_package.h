#pragma once

#include "lookup/package_signature.h"
#include "updater/run_log.h"

#include <string>

// A damaged package left in the cache would be found, and fail, at every later run: it goes, with
// the signature kept beside it and a run-log item that says why, so that the next fetch brings it
// anew.
void DiscardDamagedPackage(TRunLog& log, const std::string& path, const std::string& reason);

// Whether path is a package that may be unpacked: a file that is one whole zip archive whose entry
// names break no rule and, with a key, signed with it by the signature kept beside it. A file that
// is there but damaged, unsigned or cannot be read, is discarded.
[[nodiscard]] bool IsSoundPackage(TRunLog& log, const std::string& path, const PackageKey& key);
