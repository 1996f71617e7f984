/*
 * Reads, replaces and generates whole byte strings for tests, in binary mode so that line ends
 * stay as they are, and turns stream failures into exceptions.
 */
#include "tests/support/file_bytes.h"

#include "platform/exception.h"

#include <fstream>
#include <iterator>
#include <random>

namespace test_support {

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw Exception("cannot open " + path.string());
    }
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The iterators stop at a read error just as they do at the end of the file.
    if (file.bad()) {
        throw Exception("cannot read " + path.string());
    }
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out errors that the destructor would swallow; an earlier failed write is
    // caught here too.
    if (!file.flush()) {
        throw Exception("cannot write " + path.string());
    }
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xff);
    }
    return bytes;
}

} // namespace test_support
