/*
 * Checks how GetFileVersionString and GetLocalRevision turn the version resource of a trolvik.exe
 * into a revision number, where an empty text and -1 stand for nothing found. A table of
 * executables made by the build covers version texts of different shapes. The DamagedGameTest
 * fixture covers files that are missing, are no executable, or are damaged: its later tests load
 * the bytes of the nightly executable, cut or patch them, and write them to a scratch directory
 * for the lookup to read. The places to damage are found by searching for UTF-16 keys, so these
 * tests need a nightly executable that contains them.
 */
#include "lookup/unit_RevisionLookup.h"

#include "lookup_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A game directory that the build made, holding one trolvik.exe.
std::string FixtureGameDir(const std::string& name) {
    return std::string(kGameFixtureRoot) + "\\" + name;
}

// Binary mode keeps the bytes as they are, since text mode on Windows would change line ends. A
// file that cannot be opened gives an empty vector, which FindResourceKey then reports as a key
// not found.
std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Truncating matters because the loops below write several variants to one path: a short variant
// must not keep the tail of a longer one.
void WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct GameExecutableCase {
    // Names the directory below kGameFixtureRoot and also the test itself, so it must be unique
    // and hold only letters, digits and underscores.
    std::string fixture;
    std::string fileVersion;
    // The value is -1 where the text yields no revision.
    std::int32_t revision;
};

void PrintTo(const GameExecutableCase& row, std::ostream* out) { *out << row.fixture; }

class GameExecutableTest : public testing::TestWithParam<GameExecutableCase> {};

TEST_P(GameExecutableTest, ReadsTheRevisionFromTheVersionResource) {
    const GameExecutableCase& expected = GetParam();
    const std::string gameDir = FixtureGameDir(expected.fixture);

    EXPECT_EQ(GetFileVersionString(gameDir + "\\trolvik.exe"), expected.fileVersion);
    EXPECT_EQ(GetLocalRevision(gameDir), expected.revision);
}

// The first number after an "r" wins, so "r12 r987" gives 12, and what follows the digits is
// ignored, so "r987-a-b" gives 987. 2147483648 is one more than a std::int32_t can hold and must
// give -1, not a wrapped number. The branch name of 20000 characters has to come back whole, so
// the text may not be cut to some shorter buffer.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, GameExecutableTest,
    testing::Values(GameExecutableCase{"nightly", "Development r987", 987},
                    GameExecutableCase{"branch_nightly", "Development r987-a-b", 987},
                    GameExecutableCase{"two_revisions", "Development r12 r987", 12},
                    GameExecutableCase{"too_large", "Development r2147483648", -1},
                    GameExecutableCase{"stable", "0.6.2-RC1", -1},
                    GameExecutableCase{"community_pack", "Custom pack", -1},
                    GameExecutableCase{"empty_text", "", -1},
                    GameExecutableCase{"long_branch", "Development r5-" + std::string(20000, 'x'),
                                       5},
                    // Only the language-neutral table counts.
                    GameExecutableCase{"english_table", "", -1},
                    GameExecutableCase{"product_version_only", "", -1},
                    GameExecutableCase{"no_version_resource", "", -1}),
    [](const testing::TestParamInfo<GameExecutableCase>& row) { return row.param.fixture; });

TEST(GameDirectoryTest, TrailingBackslashStillFindsTheExecutable) {
    EXPECT_EQ(GetLocalRevision(FixtureGameDir("nightly") + "\\"), 987);
}

// A scratch game directory of one test, removed afterwards.
class DamagedGameTest : public testing::Test {
protected:
    void SetUp() override {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        // The test's name in the path keeps tests of this fixture apart when they run at the same
        // time in separate processes.
        gameDir_ =
            std::filesystem::temp_directory_path() / (std::string("trvkau_lookup_") + test->name());
        // A run that ended before TearDown may have left files here, and a leftover trolvik.exe
        // would spoil the test for a missing one.
        std::filesystem::remove_all(gameDir_);
        std::filesystem::create_directories(gameDir_);
    }
    void TearDown() override { std::filesystem::remove_all(gameDir_); }

    [[nodiscard]] std::string GameDir() const { return gameDir_.string(); }
    [[nodiscard]] std::filesystem::path Executable() const { return gameDir_ / "trolvik.exe"; }

private:
    std::filesystem::path gameDir_;
};

TEST_F(DamagedGameTest, MissingExecutableGivesNoRevision) {
    EXPECT_EQ(GetFileVersionString(Executable().string()), "");
    EXPECT_EQ(GetLocalRevision(GameDir()), -1);
    EXPECT_EQ(GetLocalRevision(GameDir() + "\\no such directory"), -1);
    EXPECT_EQ(GetLocalRevision(""), -1);
}

// The file holds the very text that would give 987, so -1 shows that the text must come from a
// version resource and not from just anywhere in the file.
TEST_F(DamagedGameTest, TextFileGivesNoRevision) {
    const std::string content = "Development r987\r\n";
    WriteBytes(Executable(), {content.begin(), content.end()});
    EXPECT_EQ(GetFileVersionString(Executable().string()), "");
    EXPECT_EQ(GetLocalRevision(GameDir()), -1);
}

// The path exists here but is no file, so a check for existence alone would not be enough.
TEST_F(DamagedGameTest, DirectoryGivesNoRevision) {
    std::filesystem::create_directory(Executable());
    EXPECT_EQ(GetFileVersionString(Executable().string()), "");
    EXPECT_EQ(GetLocalRevision(GameDir()), -1);
}

// Where the UTF-16 text of a key of the version resource starts in an executable.
std::size_t FindResourceKey(const std::vector<char>& bytes, const std::string& key) {
    // The key is widened to little-endian UTF-16 by putting a zero after each character, which is
    // right for ASCII keys only: "Fi" becomes 46 00 69 00.
    std::vector<char> wide;
    for (const char c : key) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    const auto found = std::search(bytes.begin(), bytes.end(), wide.begin(), wide.end());
    if (found == bytes.end()) {
        // This failure does not stop the calling test, which goes on with offset 0.
        ADD_FAILURE() << key << " not found in the executable";
        return 0;
    }
    return static_cast<std::size_t>(found - bytes.begin());
}

std::vector<char> NightlyExecutable() {
    return ReadBytes(FixtureGameDir("nightly") + "\\trolvik.exe");
}

TEST_F(DamagedGameTest, TruncatedExecutableGivesNoRevision) {
    const std::vector<char> whole = NightlyExecutable();
    const std::size_t versionInfo = FindResourceKey(whole, "VS_VERSION_INFO");
    const std::size_t fileVersion = FindResourceKey(whole, "FileVersion");
    // The last three cuts lie in the version resource: before its first key, shortly after that
    // key, and inside the version text. "FileVersion" with its closing zero takes 24 bytes and 2
    // bytes of padding follow, so a cut 30 bytes after the key's start leaves 4 bytes, the first
    // two characters of the value.
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{2}, std::size_t{64}, std::size_t{1024}, versionInfo,
          versionInfo + 40, fileVersion + 30}) {
        SCOPED_TRACE("first " + std::to_string(length) + " bytes");
        WriteBytes(
            Executable(),
            std::vector<char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        EXPECT_EQ(GetFileVersionString(Executable().string()), "");
        EXPECT_EQ(GetLocalRevision(GameDir()), -1);
    }
}

// Stores the low byte first, as the resource does: 0x1234 becomes 34 12. An offset outside the
// data makes at() throw instead of writing beyond the vector.
void PutWord(std::vector<char>& bytes, std::size_t offset, std::uint16_t word) {
    bytes.at(offset) = static_cast<char>(word & 0xFF);
    bytes.at(offset + 1) = static_cast<char>(word >> 8);
}

// Lengths in the version resource that disagree with its contents must not lead the lookup out of
// the data that was read, nor to a revision that the executable does not carry.
TEST_F(DamagedGameTest, CorruptVersionResourceIsReadSafely) {
    const std::vector<char> whole = NightlyExecutable();
    const std::size_t versionInfo = FindResourceKey(whole, "VS_VERSION_INFO");
    const std::size_t fileVersion = FindResourceKey(whole, "FileVersion");
    // "Development r987" has 16 characters, 32 bytes in UTF-16, so this is the offset of the zero
    // that closes the value.
    const std::size_t valueEnd = FindResourceKey(whole, "Development r987") + 32;
    struct Damage {
        std::string description;
        std::size_t offset;
        std::uint16_t word;
    };
    // Three 16-bit words stand before each key: the length of the block at key - 6, the length of
    // its value at key - 4, and its type at key - 2. A block length of 4 is less than those 6
    // bytes alone.
    for (const Damage& damage : std::vector<Damage>{
             {"block longer than the resource", versionInfo - 6, 0xFFFF},
             {"block shorter than its header", versionInfo - 6, 4},
             {"value longer than its string", fileVersion - 4, 0xFFFF},
             {"string longer than its table", fileVersion - 6, 0xFFFF},
             {"value without its closing zero", valueEnd, 'x'},
         }) {
        SCOPED_TRACE(damage.description);
        std::vector<char> damaged = whole;
        PutWord(damaged, damage.offset, damage.word);
        WriteBytes(Executable(), damaged);
        // Giving up (-1) and still reading the intact text (987) are both right; another number
        // would come from bytes that are not the version text.
        EXPECT_THAT(GetLocalRevision(GameDir()), testing::AnyOf(-1, 987));
    }
}

} // namespace
