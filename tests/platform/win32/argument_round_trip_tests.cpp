// Command lines made with QuoteArgument, read back by a real child's C runtime and by
// CommandLineToArgvW.
#include "platform/argument_quoting.h"
#include "tests/support/case_name.h"
#include "tests/support/process.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::QuoteArgument;

struct RoundTripCase {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

// The program name holds no space and needs no quoting. It stands for argument zero, which neither
// reader's result includes, so only what follows it is compared.
std::string CommandLineOf(const std::vector<std::string>& arguments) {
    std::string line = "print_argv.exe";
    for (const std::string& argument : arguments) {
        line += ' ';
        line += QuoteArgument(argument);
    }
    return line;
}

// Two lowercase digits for each byte. The cast keeps a negative char from being sign-extended:
// 0xD0 would print as ffffffd0 and be cut to "ff" by the three-character buffer, which holds two
// digits and the terminator.
std::string Hex(const std::string& bytes) {
    std::string hex;
    for (const char byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(byte));
        hex += digits;
    }
    return hex;
}

std::wstring Wide(const std::string& utf8) {
    // UTF-16 never needs more units than UTF-8 needs bytes, so the input size is always room
    // enough, and the returned length trims the rest: the bytes D0 98 become one unit. For an
    // empty string the call returns 0 and the result stays empty.
    std::wstring wide(utf8.size(), L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                           wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

struct LocalFreer {
    void operator()(LPWSTR* arguments) const { LocalFree(arguments); }
};

// The arguments after the program name, as CommandLineToArgvW splits the line.
std::vector<std::wstring> SplitByShell(const std::string& commandLine) {
    int count = 0;
    // The pointer array and its strings are one allocation, released by a single LocalFree, so the
    // strings are copied out while split still owns it.
    const std::unique_ptr<LPWSTR, LocalFreer> split(
        CommandLineToArgvW(Wide(commandLine).c_str(), &count));
    std::vector<std::wstring> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.emplace_back(split.get()[i]);
    }
    return arguments;
}

class ArgumentRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ArgumentRoundTrip, ChildReadsBackEveryArgumentUnchanged) {
    const std::vector<std::string>& arguments = GetParam().arguments;
    const std::string commandLine = CommandLineOf(arguments);

    const test_support::ProcessOutput child = test_support::RunProcessCapturingOutput(
        test_support::WindowsPathOfHostPath(TRVKAU_PRINT_ARGV_FILE), commandLine, ".", 30000);

    ASSERT_EQ(child.exitStatus, 0U);
    std::vector<std::string> expectedHex;
    std::vector<std::wstring> expectedWide;
    for (const std::string& argument : arguments) {
        expectedHex.push_back(Hex(argument));
        expectedWide.push_back(Wide(argument));
    }
    // The child prints one line of hex for each argument, so an empty argument shows as an empty
    // line, two spaces as 2020, and no console code page can alter non-ASCII text.
    EXPECT_EQ(child.output, test_support::CrLfLines(expectedHex)) << commandLine;
    EXPECT_EQ(SplitByShell(commandLine), expectedWide) << commandLine;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ArgumentRoundTrip,
    testing::Values(
        RoundTripCase{"UnzipArguments",
                      {"-o", R"(C:\Games\Trolvik\AutoUpdateCache\LastNightly\r1.zip)", "-d",
                       R"(C:\Games\Trolvik)"}},
        RoundTripCase{"DriveRootTarget", {"-d", R"(D:\)"}},
        RoundTripCase{"TrailingBackslashes", {R"(C:\Trolvik\)", R"(C:\Trolvik\\)", R"(\)"}},
        RoundTripCase{"SpacesTabsAndEmpty", {"C:\\Program Files\\Trolvik\tGame", "", "  "}},
        RoundTripCase{"Quotes", {R"(say "hi")", R"(a\"b)", R"(a\\"b)", R"(")", R"(end\")"}},
        RoundTripCase{"UncPath", {R"(\\server\share\Trolvik)"}},
        RoundTripCase{"NonAscii",
                      {"C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"
                       " [1] it's #2; 50% & more!\\"}}),
    test_support::CaseName());

} // namespace
