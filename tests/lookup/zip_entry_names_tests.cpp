/*
 * Hands lists of archive entry names to UnsafeEntriesDefect and compares its answer word for word
 * with the expected message, or with an empty text where no rule is broken. One table drives a
 * single test body. Every row but the one without entries starts from the same harmless names, so
 * the check has to pass over those and still name the right entry.
 */
#include "lookup/zip_entry_names.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Case as the file systems compare it, for the letters these names use.
std::string AsciiUpper(std::string_view name) {
    std::string key(name);
    std::ranges::transform(key, key.begin(), [](char c) {
        // A range test instead of toupper keeps the locale out of it: the bytes of a UTF-8 letter
        // such as \xC3\xBC fall outside a to z, whether char is signed or not, and stay as they
        // are.
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return key;
}

struct NamesCase {
    const char* name;
    std::vector<std::string> entries;
    const char* defect; // empty for names that break no rule
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NamesCase.
void PrintTo(const NamesCase& row, std::ostream* out) {
    *out << row.name;
}

class ZipEntryNamesTest : public testing::TestWithParam<NamesCase> {};

TEST_P(ZipEntryNamesTest, AreRefusedWithTheEntryAndTheRule) {
    EXPECT_EQ(UnsafeEntriesDefect(GetParam().entries, AsciiUpper), GetParam().defect);
}

// Near misses of the rules: a device name needs one digit from 1 to 9 after "com" or "lpt", and
// "auxiliary" and "CONSOLE" merely begin like one. A dot may start a part and a space may stand
// inside it. A folder entry may come before its contents.
const char* const kSound[] = {
    "trolvik.exe", "data/",    "data/maps/a b.map", ".hidden/x.y.z", "J\xC3\xBCrgen/CONSOLE.txt",
    "com10",       "lpt0.log", "auxiliary"};

// The harmless names come first, so a row's own names can also clash with them.
std::vector<std::string> SoundWith(std::initializer_list<std::string> more) {
    std::vector<std::string> names(std::begin(kSound), std::end(kSound));
    names.insert(names.end(), more);
    return names;
}

// A macro because adjacent literals are joined at compile time: both arguments must be literals,
// and the result can be kept in the plain pointer NamesCase::defect.
#define REFUSED(entry, reason)                                                                     \
    "The package holds an entry that cannot be unpacked safely: \"" entry "\" (" reason ")"

// Where a name breaks several rules, the row fixes which one is reported: "C:/Windows/x.dll" is a
// drive and not a ':', "../" a ".." part and not a trailing dot, "/" an empty name and not an
// absolute path. Clashes mostly name the later entry, but "trolvik.exe/x.dll" makes the earlier
// "trolvik.exe" the one refused, as the file is named and not what lies under it.
INSTANTIATE_TEST_SUITE_P(
    Packages, ZipEntryNamesTest,
    testing::Values(
        NamesCase{"Sound", SoundWith({}), ""}, NamesCase{"NoEntries", {}, ""},
        NamesCase{"Empty", SoundWith({""}), REFUSED("", "an empty name")},
        NamesCase{"OnlyASlash", SoundWith({"/"}), REFUSED("/", "an empty name")},
        NamesCase{"Absolute", SoundWith({"/etc/x"}), REFUSED("/etc/x", "an absolute path")},
        NamesCase{"Drive", SoundWith({"C:/Windows/x.dll"}), REFUSED("C:/Windows/x.dll", "a drive")},
        NamesCase{"DriveRelative", SoundWith({"c:x.dll"}), REFUSED("c:x.dll", "a drive")},
        NamesCase{"ParentPart", SoundWith({"data/../../x.exe"}),
                  REFUSED("data/../../x.exe", "a \"..\" part")},
        NamesCase{"ParentFolderOnly", SoundWith({"../"}), REFUSED("../", "a \"..\" part")},
        NamesCase{"Backslash", SoundWith({"..\\..\\Windows\\explorer.exe"}),
                  REFUSED("..\\..\\Windows\\explorer.exe", "a backslash")},
        NamesCase{"ControlCharacter", SoundWith({"data/a\tb"}),
                  REFUSED("data/a\tb", "a control character")},
        NamesCase{"Delete", SoundWith({"data/a\x7f"}),
                  REFUSED("data/a\x7f", "a control character")},
        NamesCase{"Colon", SoundWith({"data/file.txt:stream"}),
                  REFUSED("data/file.txt:stream", "the character ':'")},
        NamesCase{"LessThan", SoundWith({"a<b"}), REFUSED("a<b", "the character '<'")},
        NamesCase{"GreaterThan", SoundWith({"a>b"}), REFUSED("a>b", "the character '>'")},
        NamesCase{"Quote", SoundWith({"a\"b"}), REFUSED("a\"b", "the character '\"'")},
        NamesCase{"Bar", SoundWith({"a|b"}), REFUSED("a|b", "the character '|'")},
        NamesCase{"Question", SoundWith({"a?b"}), REFUSED("a?b", "the character '?'")},
        NamesCase{"Star", SoundWith({"data/*"}), REFUSED("data/*", "the character '*'")},
        NamesCase{"TrailingDot", SoundWith({"data/trailing."}),
                  REFUSED("data/trailing.", "a part that ends in a dot")},
        NamesCase{"FolderWithTrailingDot", SoundWith({"data./x"}),
                  REFUSED("data./x", "a part that ends in a dot")},
        NamesCase{"CurrentFolderPart", SoundWith({"./x"}),
                  REFUSED("./x", "a part that ends in a dot")},
        NamesCase{"TrailingSpace", SoundWith({"data /x"}),
                  REFUSED("data /x", "a part that ends in a space")},
        NamesCase{"Device", SoundWith({"data/CON"}), REFUSED("data/CON", "a device name")},
        NamesCase{"DeviceInLowerCase", SoundWith({"nul"}), REFUSED("nul", "a device name")},
        NamesCase{"DeviceWithExtension", SoundWith({"data/aux.txt"}),
                  REFUSED("data/aux.txt", "a device name")},
        NamesCase{"DeviceWithSpaceBeforeItsExtension", SoundWith({"PRN .log"}),
                  REFUSED("PRN .log", "a device name")},
        NamesCase{"SerialPort", SoundWith({"com1"}), REFUSED("com1", "a device name")},
        NamesCase{"PrinterPortAsFolder", SoundWith({"LPT9/x"}), REFUSED("LPT9/x", "a device name")},
        NamesCase{"EqualButForCase", SoundWith({"Data/x.txt", "data/x.txt"}),
                  REFUSED("data/x.txt", "the same name as \"Data/x.txt\" but for case")},
        NamesCase{"Twice", SoundWith({"trolvik.exe"}),
                  REFUSED("trolvik.exe", "the same name as \"trolvik.exe\" but for case")},
        NamesCase{"FoldersEqualButForCase", SoundWith({"DATA/"}),
                  REFUSED("DATA/", "the same name as \"data/\" but for case")},
        NamesCase{"FileAndFolderEntry", SoundWith({"dir/", "dir"}),
                  REFUSED("dir", "a file in one entry and a folder in another")},
        NamesCase{"FileHoldingAnEntry", SoundWith({"maps/x", "Maps"}),
                  REFUSED("Maps", "a file in one entry and a folder in another")},
        NamesCase{"FileBeforeTheEntryItHolds", SoundWith({"trolvik.exe/x.dll"}),
                  REFUSED("trolvik.exe", "a file in one entry and a folder in another")}),
    test_support::CaseName());

} // namespace
