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
#include <string>
#include <system_error>
#include <vector>

namespace {

using test_support::MakeZip;
using test_support::ReadFileBytes;
using test_support::WriteFileBytes;
using test_support::ZipEntry;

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

} // namespace
