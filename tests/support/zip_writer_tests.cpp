/*
 * Checks the bytes that MakeZip builds against offsets written out here by hand, so an error in
 * the writer's field order is not repeated by the test. The small readers turn little-endian
 * fields into numbers. The main test then follows the archive's own offsets from the end record
 * through the central directory to each local header, comparing both headers with the entry they
 * came from.
 */
#include "tests/support/zip_writer.h"

#include "lookup/crc32.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test_support::MakeZip;
using test_support::ZipEntry;

// Starts at the highest byte and shifts down, so 50 4B read with size 2 gives 0x4B50. The cast to
// unsigned char keeps a byte such as 0xFF from being sign-extended over the higher bits, and at()
// throws on an offset beyond the string.
std::uint32_t ReadLittleEndian(const std::string& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + i));
    }
    return value;
}

std::uint32_t U16At(const std::string& bytes, std::size_t offset) {
    return ReadLittleEndian(bytes, offset, 2);
}

std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
    return ReadLittleEndian(bytes, offset, 4);
}

TEST(MakeZip, WithoutEntriesIsTheEndRecordAlone) {
    EXPECT_EQ(MakeZip({}), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

// Walks the archive the way an unzip tool does: from the end record to the central directory,
// and from each central entry to its local header and data.
TEST(MakeZip, EveryEntryIsReachableFromTheEndRecord) {
    // The literals split after \x9C and \x9A because a hex escape would otherwise swallow the "be"
    // of "ber". The blob passes its length of 6 so that the zero byte does not end it.
    const std::vector<ZipEntry> entries{
        {"data/", ""},
        {"data/blob.bin", std::string("a\0b\xff\r\n", 6)},
        {"readme.txt", "hello"},
        {"notes.txt", "hello hello hello", "\xcb\x48\xcd\xc9\xc9\x57\xc8\x40\x90\x00"},
        {"\xC3\x9C"
         "ber.txt",
         "utf-8"},
        {.name = "\x9A"
                 "ber.txt",
         .content = "oem",
         .nameIsUtf8 = false},
        {.name = "?ber.txt",
         .content = "unicode path",
         .nameIsUtf8 = false,
         .unicodePath = "\xC3\x9C"
                        "ber.txt",
         .madeBy = test_support::ZipHost::Unix},
    };
    const std::string archive = MakeZip(entries);

    // The end record is 22 bytes when it carries no archive comment.
    const std::size_t end_record = archive.size() - 22;
    ASSERT_EQ(U32At(archive, end_record), 0x06054B50U);
    EXPECT_EQ(U16At(archive, end_record + 8), entries.size());
    EXPECT_EQ(U16At(archive, end_record + 10), entries.size());
    // Offset plus size of the central directory must land exactly on the end record, with no gap
    // between them.
    EXPECT_EQ(U32At(archive, end_record + 16) + U32At(archive, end_record + 12), end_record);

    std::size_t central = U32At(archive, end_record + 16);
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        ASSERT_EQ(U32At(archive, central), 0x02014B50U);
        const std::string& data = entry.deflated.empty() ? entry.content : entry.deflated;
        EXPECT_EQ(U16At(archive, central + 4), (static_cast<unsigned>(entry.madeBy) << 8) | 20U);
        // Of these names only "Über.txt" in UTF-8 begins outside ASCII and is left to be marked.
        const bool marked_utf8 = entry.nameIsUtf8 && entry.name.starts_with('\xC3');
        EXPECT_EQ(U16At(archive, central + 8), marked_utf8 ? 0x800U : 0U);
        EXPECT_EQ(U16At(archive, central + 10), entry.deflated.empty() ? 0U : 8U);
        EXPECT_EQ(U32At(archive, central + 16), Crc32(entry.content));
        EXPECT_EQ(U32At(archive, central + 20), data.size());
        EXPECT_EQ(U32At(archive, central + 24), entry.content.size());
        const std::size_t name_size = U16At(archive, central + 28);
        EXPECT_EQ(archive.substr(central + 46, name_size), entry.name);
        const std::size_t extra_size = U16At(archive, central + 30);
        const std::string extra = archive.substr(central + 46 + name_size, extra_size);
        if (entry.unicodePath.empty()) {
            EXPECT_EQ(extra_size, 0U);
        } else {
            EXPECT_EQ(U16At(extra, 0), 0x7075U);
            // The size in the field leaves out its own 4 bytes of tag and size: 1 for the version,
            // 4 for the checksum and 9 for the UTF-8 name make 14, while extra_size is 18.
            EXPECT_EQ(U16At(extra, 2), extra_size - 4);
            EXPECT_EQ(extra.at(4), 1);
            EXPECT_EQ(U32At(extra, 5), Crc32(entry.name));
            EXPECT_EQ(extra.substr(9), entry.unicodePath);
        }
        EXPECT_EQ(U32At(archive, central + 38), entry.name.ends_with('/') ? 0x10U : 0U);

        const std::size_t local = U32At(archive, central + 42);
        ASSERT_EQ(U32At(archive, local), 0x04034B50U);
        // A local header has no "version made by", so these shared fields lie two bytes earlier
        // than in the central header.
        EXPECT_EQ(U16At(archive, local + 6), U16At(archive, central + 8));
        EXPECT_EQ(U16At(archive, local + 8), U16At(archive, central + 10));
        EXPECT_EQ(U32At(archive, local + 14), Crc32(entry.content));
        EXPECT_EQ(U32At(archive, local + 18), data.size());
        ASSERT_EQ(U16At(archive, local + 26), name_size);
        EXPECT_EQ(archive.substr(local + 30, name_size), entry.name);
        ASSERT_EQ(U16At(archive, local + 28), extra_size);
        EXPECT_EQ(archive.substr(local + 30 + name_size, extra_size), extra);
        EXPECT_EQ(archive.substr(local + 30 + name_size + extra_size, data.size()), data);

        // The fixed part of a central header is 46 bytes; name and extra field follow, and the
        // entry comment is empty.
        central += 46 + name_size + extra_size;
    }
    EXPECT_EQ(central, end_record);
}

} // namespace
