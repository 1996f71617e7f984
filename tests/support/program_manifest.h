#pragma once

#include <string>

namespace test_support {

// The application manifest embedded in a program file, as Windows reads it when the program
// starts. Throws std::runtime_error when the file has none.
[[nodiscard]] std::string EmbeddedManifest(const std::string& program);

// Puts manifest in place of the program file's embedded one, as a resource editor would; the
// program's other resources stay. Throws std::runtime_error on failure.
void ReplaceEmbeddedManifest(const std::string& program, const std::string& manifest);

} // namespace test_support
