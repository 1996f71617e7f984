// The unzip runner with the real unzip.exe on game directories whose names the legacy code page
// cannot hold or that the argument rules read specially, and on archive entries named outside
// ASCII.
#include "forms/form_UnZip.h"
#include "platform/exception.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_files.h"
#include "tests/support/window_script.h"
#include "tests/support/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using test_support::MakeZip;
using test_support::ReadFileBytes;
using test_support::TemporaryDirectory;
using test_support::Window;
using test_support::WindowScript;
using test_support::WriteFileBytes;
using testing::ElementsAre;

// Entry names in UTF-8: a Cyrillic folder and file, and a Japanese file.
const std::string kCyrillicFolder = "\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5";
const std::string kCyrillicFile = "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt";
const std::string kJapaneseFile = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.txt";

struct GameDirectoryCase {
    const char* name;
    std::string directory;  // below the temporary directory, as created
    bool trailingBackslash; // the game directory is given with one, as a drive root is
};

void PrintTo(const GameDirectoryCase& c, std::ostream* out) {
    *out << c.name;
}

class UnZipGameDirectoryTest : public testing::TestWithParam<GameDirectoryCase> {
protected:
    TemporaryDirectory directory_;
    TRunLog log_;
};

TEST_P(UnZipGameDirectoryTest, UnpacksEveryEntryUnderItsOwnName) {
    const std::string game = directory_ / GetParam().directory;
    test_support::MakeDirectory(game);
    const std::string zip = game + "\\TRVK-win32-nightly-r987.zip";
    WriteFileBytes(zip, MakeZip({{"readme.txt", "ascii"},
                                 {kCyrillicFolder + "/", ""},
                                 {kCyrillicFolder + "/" + kCyrillicFile, "cyrillic"},
                                 {kJapaneseFile, "japanese"}}));
    const std::string target = game + (GetParam().trailingBackslash ? "\\" : "");
    WindowScript script;
    script.Expect("Unzip", [](Window&) {});

    TUnZipForm form;
    form.SetZipAndTarget(zip, target);
    EXPECT_NO_THROW(form.RunUnzip(false, log_));

    const std::string quotedTarget = target + (GetParam().trailingBackslash ? "\\" : "");
    EXPECT_THAT(log_, ElementsAre("unzip.exe -o \"" + zip + "\" -d \"" + quotedTarget + "\""));
    EXPECT_EQ(ReadFileBytes(game + "\\readme.txt"), "ascii");
    EXPECT_EQ(ReadFileBytes(game + "\\" + kCyrillicFolder + "\\" + kCyrillicFile), "cyrillic");
    EXPECT_EQ(ReadFileBytes(game + "\\" + kJapaneseFile), "japanese");
}

INSTANTIATE_TEST_SUITE_P(
    Directories, UnZipGameDirectoryTest,
    testing::Values(GameDirectoryCase{"Cyrillic", "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B", false},
                    GameDirectoryCase{"Japanese", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0", false},
                    GameDirectoryCase{"SpacesAndPunctuation",
                                      "Trolvik [nightly] it's #1; 50% & (more)! {x}", false},
                    GameDirectoryCase{
                        "MixedWithTrailingBackslash",
                        "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B \xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 "
                        "[1] it's",
                        true},
                    GameDirectoryCase{"AsciiWithTrailingBackslash", "Trolvik", true}),
    test_support::CaseName());

// Given a zip path with "[" that names no file, the tool looks for a pattern, finds nothing and
// ends with status 0; the runner must not take that for an unpacked package.
TEST_F(UnZipGameDirectoryTest, MissingPackageIsAFailureWhereTheToolWouldSeeAPattern) {
    const std::string game = directory_ / "Trolvik [nightly]";
    test_support::MakeDirectory(game);
    const std::string zip = game + "\\TRVK-win32-nightly-r987.zip";
    WindowScript script;
    script.Expect("Unzip", [](Window&) {});
    script.Expect("Error", [](Window& window) {
        EXPECT_NO_THROW((void)window.Control("ERROR: Unzip process failed!"));
        window.Click("OK");
    });

    TUnZipForm form;
    form.SetZipAndTarget(zip, game);
    try {
        form.RunUnzip(false, log_);
        ADD_FAILURE() << "a missing package counted as unpacked";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Unzip process failed");
    }
    EXPECT_THAT(log_, ElementsAre("unzip.exe -o \"" + zip + "\" -d \"" + game + "\""));
}

} // namespace
