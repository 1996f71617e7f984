#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the check of the game files against the package of the installed revision found, as the
// user reads it: "All 3 files of r988 are as in its package." or "2 of 5 files of r988 are missing
// or differ from its package: changes.log, data\a.bin." (the first few named).
[[nodiscard]] std::string DescribeGameFiles(std::int32_t revision, std::size_t checked,
                                            const std::vector<std::string>& wrongPaths);
