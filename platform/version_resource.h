#pragma once

#include <string>

namespace platform {

// A string value of a file's version resource, addressed by a value path such as
// "\\StringFileInfo\\000004b0\\FileVersion". The empty text when the file cannot be read, has no
// version resource or lacks the value.
std::string QueryVersionString(const std::string& fileName, const std::string& valuePath);

} // namespace platform
