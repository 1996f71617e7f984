/*
 * Words the result of comparing game files with their package as one sentence for the user.
 */
#include "updater/game_files_check.h"

#include "platform/text_rules.h"

namespace {

// More names would not fit a message box.
constexpr std::size_t kNamed = 5;

std::string Count(std::size_t count) {
    return text::FromInteger(static_cast<std::int64_t>(count));
}

} // namespace

std::string DescribeGameFiles(std::int32_t revision, std::size_t checked,
                              const std::vector<std::string>& wrongPaths) {
    const std::string files = checked == 1 ? " file" : " files";
    // Both sentences share this piece. Its noun follows checked while the verb follows the number
    // of wrong files, so one wrong file of five reads "1 of 5 files of r988 is missing or
    // differs".
    const std::string of = files + " of r" + text::FromInteger(revision);
    if (wrongPaths.empty()) {
        return (checked == 1 ? "The" : "All " + Count(checked)) + of +
               (checked == 1 ? " is" : " are") + " as in its package.";
    }
    std::string text =
        Count(wrongPaths.size()) + " of " + Count(checked) + of +
        (wrongPaths.size() == 1 ? " is missing or differs" : " are missing or differ") +
        " from its package: ";
    for (std::size_t index = 0; index < wrongPaths.size() && index < kNamed; ++index) {
        text += (index == 0 ? "" : ", ") + wrongPaths[index];
    }
    // Seven wrong paths give five names, then "and 2 more"; exactly five give no such ending.
    if (wrongPaths.size() > kNamed) {
        text += " and " + Count(wrongPaths.size() - kNamed) + " more";
    }
    return text + ".";
}
