/*
 * Decides from the names alone whether a package's entries may be unpacked. UnsafeNameReason
 * judges one name, first as a whole and then part by part between slashes. UnsafeEntriesDefect
 * runs it over the full list, then compares the names with each other by their case keys, to find
 * entries that would land on the same path or need one path as both file and folder. Empty text
 * means no objection; otherwise the first one found is returned.
 */
#include "lookup/zip_entry_names.h"

#include "platform/text_rules.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr std::string_view kReservedCharacters = "<>:\"|?*";
constexpr std::string_view kFileAndFolder = "a file in one entry and a folder in another";

bool IsControl(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters,
    // refusing names with UTF-8 letters.
    const auto code = static_cast<unsigned char>(c);
    return code < 0x20 || code == 0x7f;
}

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The system opens a device for such a part in any folder, also with an extension after it.
bool IsDeviceName(std::string_view part) {
    // Cutting at the first dot turns "nul.tar.gz" into "nul"; dropping the spaces then catches
    // "NUL .txt" too.
    std::string_view base = part.substr(0, part.find('.'));
    while (base.ends_with(' ')) {
        base.remove_suffix(1);
    }
    static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
    if (std::ranges::any_of(kDevices, [base](std::string_view device) {
            return text::EqualIgnoringCase(base, device);
        })) {
        return true;
    }
    // Matches COM1 to COM9 and LPT1 to LPT9; "COM10" fails on its length and "COM0" on its digit.
    return base.size() == 4 &&
           (text::StartsWithIgnoringCase(base, "COM") ||
            text::StartsWithIgnoringCase(base, "LPT")) &&
           base[3] >= '1' && base[3] <= '9';
}

std::string PartReason(std::string_view part) {
    // Tested before the trailing dot, which would also match but give a vaguer reason; a lone "."
    // is refused by that later test.
    if (part == "..") {
        return "a \"..\" part";
    }
    if (part.ends_with('.')) {
        return "a part that ends in a dot";
    }
    if (part.ends_with(' ')) {
        return "a part that ends in a space";
    }
    if (IsDeviceName(part)) {
        return "a device name";
    }
    return {};
}

std::string Refusal(std::string_view name, const std::string& reason) {
    return "The package holds an entry that cannot be unpacked safely: \"" + std::string(name) +
           "\" (" + reason + ")";
}

// The name without the "/" that ends a directory's.
std::string_view WithoutDirectoryEnd(std::string_view name) {
    return name.ends_with('/') ? name.substr(0, name.size() - 1) : name;
}

} // namespace

std::string UnsafeNameReason(std::string_view name) {
    if (WithoutDirectoryEnd(name).empty()) {
        return "an empty name";
    }
    if (name.starts_with('/')) {
        return "an absolute path";
    }
    // Must precede the reserved characters, which include the colon: "C:x" is reported as a drive,
    // "ab:c" as a character.
    if (name.size() >= 2 && IsDriveLetter(name[0]) && name[1] == ':') {
        return "a drive";
    }
    if (name.find('\\') != std::string_view::npos) {
        return "a backslash";
    }
    if (std::ranges::any_of(name, IsControl)) {
        return "a control character";
    }
    if (const std::size_t at = name.find_first_of(kReservedCharacters);
        at != std::string_view::npos) {
        return "the character '" + std::string(1, name[at]) + "'";
    }
    const std::string_view path = WithoutDirectoryEnd(name);
    for (std::size_t begin = 0; begin <= path.size();) {
        const std::size_t end = std::min(path.find('/', begin), path.size());
        if (std::string reason = PartReason(path.substr(begin, end - begin)); !reason.empty()) {
            return reason;
        }
        begin = end + 1;
    }
    return {};
}

std::string UnsafeEntriesDefect(const std::vector<std::string>& names, const NameCaseKey& caseKey) {
    for (const std::string& name : names) {
        if (std::string reason = UnsafeNameReason(name); !reason.empty()) {
            return Refusal(name, reason);
        }
    }
    // Each name's key with the keys of the folders it lies in; "/" is the same in both forms.
    std::unordered_map<std::string, const std::string*> entries;
    std::unordered_set<std::string> folders;
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const std::string& name : names) {
        std::string key = caseKey(WithoutDirectoryEnd(name));
        // On a duplicate key emplace keeps the earlier entry, so the message can name it.
        if (const auto [earlier, added] = entries.emplace(key, &name); !added) {
            return Refusal(name, earlier->second->ends_with('/') == name.ends_with('/')
                                     ? "the same name as \"" + *earlier->second + "\" but for case"
                                     : std::string(kFileAndFolder));
        }
        // For "a/b/c" this records "a" and "a/b", folders that may have no entry of their own.
        for (std::size_t at = key.find('/'); at != std::string::npos; at = key.find('/', at + 1)) {
            folders.insert(key.substr(0, at));
        }
        if (name.ends_with('/')) {
            folders.insert(key);
        }
        keys.push_back(std::move(key));
    }
    // Needs a second pass because the file may come first: "a" is listed before "a/b" makes it a
    // folder. The keys stand at the same indexes as the names.
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (!names[index].ends_with('/') && folders.contains(keys[index])) {
            return Refusal(names[index], std::string(kFileAndFolder));
        }
    }
    return {};
}
