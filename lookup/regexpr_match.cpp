#include "lookup/unit_RevisionLookup.h"

#include <regex>

namespace {

// Our patterns expect "." to match every character; ECMAScript's dot stops at line terminators, so
// each dot that is neither escaped nor inside brackets becomes a class of every character.
std::string WithDotMatchingEverything(const std::string& pattern) {
    std::string translated;
    bool inBrackets = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            translated += c;
            translated += pattern[++i];
        } else if (c == '.' && !inBrackets) {
            translated += "[\\s\\S]";
        } else {
            inBrackets = (c == '[') || (inBrackets && c != ']');
            translated += c;
        }
    }
    return translated;
}

// libstdc++'s default matcher recurses once per repeated character and overflows the stack on
// texts of a few thousand characters, and a FileVersion text can be far longer. Its non-recursive
// mode takes the longest match at the leftmost position; for the greedy patterns that the revision
// lookup uses, that is the match a backtracking matcher finds.
constexpr auto kEngineSyntax = std::regex::ECMAScript | std::regex_constants::__polynomial;

} // namespace

bool RegExprMatch(const std::string& pattern, const std::string& subject, std::string& match) {
    match.clear();
    const std::regex engine(WithDotMatchingEverything(pattern), kEngineSyntax);
    std::smatch found;
    if (!std::regex_search(subject, found, engine)) {
        return false;
    }
    match = found.str(0);
    return true;
}
