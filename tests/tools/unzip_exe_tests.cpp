// The unzip.exe that ships with the program, started the way the program starts it: by name, found
// beside the calling executable, with the zip path and the target directory in double quotes.
#include "platform/exception.h"
#include "platform/win32/last_error.h"
#include "tests/support/file_bytes.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

using test_support::MakeZip;
using test_support::ReadFileBytes;
using test_support::WriteFileBytes;
using test_support::ZipEntry;
using test_support::ZipHost;

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

constexpr DWORD kUnzipTimeoutMs = 30000;

// Runs unzip.exe with the arguments and gives its exit status. With an input handle the tool reads
// its answers from it instead of a console.
DWORD RunUnzip(const std::string& arguments, HANDLE input = nullptr) {
    std::string command_line = "unzip.exe " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (input != nullptr) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
    }
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, command_line.data(), nullptr, nullptr,
                       input != nullptr ? TRUE : FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                       &startup, &process) == 0) {
        platform::win32::ThrowLastError("CreateProcessA " + command_line);
    }
    const OwnedHandle process_handle(process.hProcess);
    const OwnedHandle thread_handle(process.hThread);
    if (WaitForSingleObject(process.hProcess, kUnzipTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        throw Exception("unzip.exe did not end: " + command_line);
    }
    DWORD exit_code = 0;
    if (GetExitCodeProcess(process.hProcess, &exit_code) == 0) {
        platform::win32::ThrowLastError("GetExitCodeProcess");
    }
    return exit_code;
}

OwnedHandle OpenInheritableForReading(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE file = CreateFileA(path.string().c_str(), GENERIC_READ, FILE_SHARE_READ, &inheritable,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        platform::win32::ThrowLastError("CreateFileA " + path.string());
    }
    return OwnedHandle(file);
}

std::string EveryByteValue() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

std::string ChangeLog() {
    std::string text;
    for (int line = 0; line < 40; ++line) {
        text += "Trolvik nightly build\r\n";
    }
    return text;
}

// ChangeLog() as Python's zlib.compressobj(9, zlib.DEFLATED, -15) writes it.
constexpr char kDeflatedChangeLog[] =
    "\x0b\x29\xca\xcf\x29\xcb\xcc\x56\xc8\xcb\x4c\xcf\x28\xc9\xa9\x54\x48\x2a\xcd\xcc\x49\xe1"
    "\xe5\x0a\x19\x15\x1e\x15\x1e\x15\x1e\x38\x61\x00";

const std::vector<ZipEntry>& Package() {
    static const std::vector<ZipEntry> entries{
        {"readme.txt", "new text\r\n"},
        {"data/", ""},
        {"data/blob.bin", EveryByteValue()},
        {"data/changes.log", ChangeLog(),
         std::string(kDeflatedChangeLog, sizeof kDeflatedChangeLog - 1)},
    };
    return entries;
}

// Spaces in both paths, as in "C:\Program Files\...": the quotes must keep each path whole.
class UnzipExe : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(target_);
        WriteFileBytes(target_ / "readme.txt", "old text");
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // The zip path and the target directory as the program passes them.
    [[nodiscard]] std::string ZipAndTarget() const {
        std::string arguments = "\"";
        arguments += zip_.string();
        arguments += "\" -d \"";
        arguments += target_.string();
        arguments += '"';
        return arguments;
    }

    std::filesystem::path root_ = std::filesystem::temp_directory_path() /
                                  ("unzip exe tests " + std::to_string(GetCurrentProcessId()));
    std::filesystem::path zip_ = root_ / "package r1.zip";
    std::filesystem::path target_ = root_ / "game dir";
};

TEST_F(UnzipExe, OverwriteOptionExtractsEveryEntryAndReplacesExistingFiles) {
    WriteFileBytes(zip_, MakeZip(Package()));

    EXPECT_EQ(RunUnzip("-o " + ZipAndTarget()), 0U);

    EXPECT_EQ(ReadFileBytes(target_ / "readme.txt"), "new text\r\n");
    EXPECT_EQ(ReadFileBytes(target_ / "data" / "blob.bin"), EveryByteValue());
    EXPECT_EQ(ReadFileBytes(target_ / "data" / "changes.log"), ChangeLog());
}

struct AnswerCase {
    const char* name;
    const char* answer;
    const char* readme_afterwards;
};

void PrintTo(const AnswerCase& answer_case, std::ostream* out) {
    *out << answer_case.name;
}

class UnzipExeAsks : public UnzipExe, public testing::WithParamInterface<AnswerCase> {};

TEST_P(UnzipExeAsks, BeforeReplacingAFileAndFollowsTheAnswer) {
    WriteFileBytes(zip_, MakeZip(Package()));
    WriteFileBytes(root_ / "answer.txt", GetParam().answer);
    const OwnedHandle answer = OpenInheritableForReading(root_ / "answer.txt");

    EXPECT_EQ(RunUnzip(ZipAndTarget(), answer.get()), 0U);

    EXPECT_EQ(ReadFileBytes(target_ / "readme.txt"), GetParam().readme_afterwards);
    EXPECT_EQ(ReadFileBytes(target_ / "data" / "blob.bin"), EveryByteValue());
}

INSTANTIATE_TEST_SUITE_P(Answers, UnzipExeAsks,
                         testing::Values(AnswerCase{"Yes", "y\r\n", "new text\r\n"},
                                         AnswerCase{"No", "n\r\n", "old text"}));

std::string Truncated(std::string archive) {
    archive.resize(100);
    return archive;
}

std::string WithChangedContent(std::string archive) {
    // The first stored byte of readme.txt, which follows its 30-byte local header.
    archive.at(30 + std::string("readme.txt").size()) ^= 1;
    return archive;
}

std::string NotAZip(std::string /*archive*/) {
    return "just text";
}

struct DamageCase {
    const char* name;
    std::string (*damage)(std::string archive);
};

void PrintTo(const DamageCase& damage_case, std::ostream* out) {
    *out << damage_case.name;
}

class UnzipExeFails : public UnzipExe, public testing::WithParamInterface<DamageCase> {};

TEST_P(UnzipExeFails, OnADamagedArchiveWithANonZeroStatus) {
    WriteFileBytes(zip_, GetParam().damage(MakeZip(Package())));

    EXPECT_NE(RunUnzip("-o " + ZipAndTarget()), 0U);
}

INSTANTIATE_TEST_SUITE_P(Damages, UnzipExeFails,
                         testing::Values(DamageCase{"Truncated", Truncated},
                                         DamageCase{"ChangedContent", WithChangedContent},
                                         DamageCase{"NotAZip", NotAZip}));

// A code page of the system as programs without a code page of their own see it.
unsigned SystemCodePage(LCTYPE which) {
    DWORD code_page = 0;
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, which | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&code_page),
                       sizeof code_page / sizeof(WCHAR)) == 0) {
        platform::win32::ThrowLastError("GetLocaleInfoW");
    }
    return code_page;
}

// The names that the tool gives the files it unpacks, in UTF-8.
std::set<std::string> FileNamesIn(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(directory)) {
        const std::u8string name = file.path().filename().u8string();
        names.emplace(name.begin(), name.end());
    }
    return names;
}

struct EntryNameCase {
    const char* name;
    ZipEntry entry;
    // The system code pages that an unmarked name outside ASCII is in; 0 where any will do. Under
    // Wine they follow the locale of the environment: 437 and 1252 for English, 866 and 1251 for
    // Russian. A case on a system with other code pages is skipped.
    unsigned oemCodePage;
    unsigned ansiCodePage;
    std::string unpackedName;
};

void PrintTo(const EntryNameCase& name_case, std::ostream* out) {
    *out << name_case.name;
}

class UnzipExeNames : public UnzipExe, public testing::WithParamInterface<EntryNameCase> {};

TEST_P(UnzipExeNames, UnpacksAnEntryUnderTheNameItsArchiveMeans) {
    const EntryNameCase& name_case = GetParam();
    for (const auto& [which, needed] :
         {std::pair{LOCALE_IDEFAULTCODEPAGE, name_case.oemCodePage},
          std::pair{LOCALE_IDEFAULTANSICODEPAGE, name_case.ansiCodePage}}) {
        if (needed != 0 && SystemCodePage(which) != needed) {
            GTEST_SKIP() << "needs a system with the code page " << needed;
        }
    }
    WriteFileBytes(zip_, MakeZip({name_case.entry}));

    EXPECT_EQ(RunUnzip("-o " + ZipAndTarget()), 0U);

    EXPECT_EQ(FileNamesIn(target_), (std::set<std::string>{"readme.txt", name_case.unpackedName}));
}

// "Über.txt" and "Игра.txt" (a game) in UTF-8 and in the code pages of English and Russian
// systems, and "ゲーム.txt" (a game) in UTF-8.
const std::string kUberUtf8 = "\xC3\x9C"
                              "ber.txt";
const std::string kUberCp437 = "\x9A"
                               "ber.txt";
const std::string kUberCp1252 = "\xDC"
                                "ber.txt";
const std::string kIgraUtf8 = "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.txt";
const std::string kIgraCp866 = "\x88\xA3\xE0\xA0.txt";
const std::string kIgraCp1251 = "\xC8\xE3\xF0\xE0.txt";
const std::string kGameJapaneseUtf8 = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.txt";

// Names made on MS-DOS and Windows (FAT) are in the system's OEM code page, names made elsewhere
// (Unix) in its ANSI code page, unless they are marked as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    EntryNames, UnzipExeNames,
    testing::Values(
        EntryNameCase{"Ascii", {"notes.txt", "text"}, 0, 0, "notes.txt"},
        EntryNameCase{"Utf8FlagCyrillic", {kIgraUtf8, "text"}, 0, 0, kIgraUtf8},
        EntryNameCase{"Utf8FlagJapanese", {kGameJapaneseUtf8, "text"}, 0, 0, kGameJapaneseUtf8},
        EntryNameCase{
            "UnicodePathField",
            {.name = kIgraCp866, .content = "text", .nameIsUtf8 = false, .unicodePath = kIgraUtf8},
            0,
            0,
            kIgraUtf8},
        EntryNameCase{"OemFromFat437",
                      {.name = kUberCp437, .content = "text", .nameIsUtf8 = false},
                      437,
                      0,
                      kUberUtf8},
        EntryNameCase{
            "AnsiFromUnix1252",
            {.name = kUberCp1252, .content = "text", .nameIsUtf8 = false, .madeBy = ZipHost::Unix},
            0,
            1252,
            kUberUtf8},
        EntryNameCase{"OemFromFat866",
                      {.name = kIgraCp866, .content = "text", .nameIsUtf8 = false},
                      866,
                      0,
                      kIgraUtf8},
        EntryNameCase{
            "AnsiFromUnix1251",
            {.name = kIgraCp1251, .content = "text", .nameIsUtf8 = false, .madeBy = ZipHost::Unix},
            0,
            1251,
            kIgraUtf8}));

} // namespace
