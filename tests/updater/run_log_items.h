#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// Run-log items that the tests of several steps expect.
namespace run_log_items {

inline constexpr const char* kPreCheck =
    "Pre checking if reported revision for current revision source is diferent than installed";
inline constexpr const char* kDifferent =
    "The reported revision for current revision source is diferent than the installed";
inline constexpr const char* kReinstall =
    "The reported revision for current revision source is the one installed before the unfinished "
    "unpacking, so reinstall it";
inline constexpr const char* kMayBeIncomplete =
    "User don't want to update, so Trolvik may be incomplete: the last unpacking into the Trolvik "
    "directory did not finish";

// The item of the warning that the installed revision cannot be read.
inline std::string UnreadableRevisionDialog(const std::string& trolvikDir,
                                            const std::string& confPath) {
    return "** DIALOG BEGIN**\r\nWARNING: Failed to read current installed revision from "
           "trolvik.exe. \r\n\r\nPlease check that your Trolvik installation is correct and "
           "that the correct path to Trolvik directory is given. \r\n\r\nCurrent path to "
           "Trolvik directory is: \r\n  " +
           trolvikDir + "\\ \r\nConfiguration file of TrolvikAutoUpdate is \r\n  " + confPath +
           "\r\n\r\nAbort = Quit\r\nIgnore = Continue (you will get asked to upgrade or "
           "not)\r\n** DIALOG END **";
}

// The parts, one after the other.
inline std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> items;
    for (const std::vector<std::string>& part : parts) {
        items.insert(items.end(), part.begin(), part.end());
    }
    return items;
}

// The items with every name of places (such as "{game}") replaced by its text, so that tables of
// expected items can stand for the paths of a test's own directories.
inline std::vector<std::string> Expand(std::vector<std::string> items,
                                       const std::map<std::string, std::string>& places) {
    for (std::string& item : items) {
        for (const auto& [name, text] : places) {
            for (std::size_t at = item.find(name); at != std::string::npos;
                 at = item.find(name, at + text.size())) {
                item.replace(at, name.size(), text);
            }
        }
    }
    return items;
}

} // namespace run_log_items
