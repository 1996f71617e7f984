#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Whole files as bytes, for tests that prepare or inspect files on disk.
namespace test_support {

// Throws Exception when the file cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// Replaces the file; throws Exception when it cannot be written.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// size bytes without a pattern, the same for the same seed: a body in which a byte that goes
// missing or comes twice shows.
std::string RandomBytes(std::size_t size, unsigned seed);

} // namespace test_support
