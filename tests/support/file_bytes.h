#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Whole files as bytes, for tests that prepare or inspect files on disk.
namespace test_support {

// Throws Exception when the file cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// Replaces the file; throws Exception when it cannot be written.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

} // namespace test_support
