// The program's own download rebuilding a package from an older one and the ranges that Debian's
// nginx and lighttpd send: both serve a folder of the test run (the fixture "range_servers"), into
// which each test writes the newer package of a pair.

#include "lookup/unit_RevisionLookup.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using test_support::MakeZip;
using test_support::RandomBytes;
using test_support::ZipEntry;
using testing::HasSubstr;

constexpr std::size_t kLarge = std::size_t{1024} * 1024;

// A nightly of many entries, a few of them changed, added or gone in the newer one.
std::string Nightly(bool newer) {
    std::vector<ZipEntry> entries;
    entries.push_back({.name = "trolvik.exe", .content = RandomBytes(200'000, newer ? 2 : 1)});
    entries.push_back({.name = "changes.log", .content = newer ? "r988 | dev1\r\n" : "r987\r\n"});
    for (unsigned index = 0; index < 40; ++index) {
        const bool changed = index == 7 || index == 23;
        entries.push_back(
            {.name = "data/pack" + std::to_string(index) + ".dat",
             .content = RandomBytes(kLarge / 8, index + (changed && newer ? 100 : 0))});
    }
    entries.push_back({.name = newer ? "data/added.dat" : "data/removed.dat",
                       .content = RandomBytes(30'000, newer ? 300 : 301)});
    return MakeZip(entries);
}

const std::string kOlder = Nightly(false);
const std::string kNewer = Nightly(true);

struct ServerCase {
    const char* name;
    const char* folder;   // the folder it serves, as the program sees it
    const char* portFile; // where the fixture wrote its port
};

class ServedRebuildTest : public testing::TestWithParam<ServerCase> {};

TEST_P(ServedRebuildTest, RebuildsTheServersPackageByteForByte) {
    int port = 0;
    std::ifstream(GetParam().portFile) >> port;
    ASSERT_NE(port, 0);
    const std::string name = std::string("TRVK-win32-nightly-r988-") + GetParam().name + ".zip";
    test_support::WriteFileBytes(std::string(GetParam().folder) + "\\" + name, kNewer);
    test_support::TemporaryDirectory directory;
    const std::string older = directory / "TRVK-win32-nightly-r987.zip";
    test_support::WriteFileBytes(older, kOlder);
    const std::string target = directory / "TRVK-win32-nightly-r988.zip";
    std::vector<std::string> notes;

    const std::vector<std::string> cached{older};
    DownloadFile("http://127.0.0.1:" + std::to_string(port) + "/" + name, target, nullptr, &notes,
                 {}, cached);

    EXPECT_EQ(test_support::ReadFileBytes(target), kNewer);
    std::string all;
    for (const std::string& note : notes) {
        all += note + "\n";
    }
    EXPECT_THAT(all, HasSubstr("Package rebuilt: "));
    EXPECT_THAT(all, testing::Not(HasSubstr("whole package")));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ServedRebuildTest,
    testing::Values(ServerCase{"nginx", TRVKAU_SERVED_FOLDER_NGINX, TRVKAU_PORT_FILE_NGINX},
                    ServerCase{"lighttpd", TRVKAU_SERVED_FOLDER_LIGHTTPD,
                               TRVKAU_PORT_FILE_LIGHTTPD}),
    [](const testing::TestParamInfo<ServerCase>& server) { return server.param.name; });

} // namespace
