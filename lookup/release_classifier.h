#pragma once

#include "lookup/unit_ReleaseStructures.h"

#include <cstdint>
#include <string>

// The installed release as told by the FileVersion text of trolvik.exe.
struct ReleaseClassification {
    TLocalRelease Release;
    // The revision of a nightly or branch nightly build; -1 for every other release and whenever
    // the classification failed.
    std::int32_t Revision = -1;
};

// Development builds carry their revision ("Development r987", "Development r987-mybranch"); any
// other text with a number is a stable release, anything else a community pack. Never fails: an
// error ends the classification with the record as far as it got and revision -1.
ReleaseClassification ClassifyRelease(const std::string& versionText);
