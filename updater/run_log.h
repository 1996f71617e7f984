#pragma once

#include <string>
#include <vector>

// The items of one update run, in the order the steps appended them. An item may hold CR LF pairs.
using TRunLog = std::vector<std::string>;
