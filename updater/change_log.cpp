/*
 * Cuts a change log into lines and turns its newer entries into display lines. ExtractChanges goes
 * from header to header, reads revision, author and line count by their position in the header,
 * and uses the count to copy the message and to jump over it. As entries run from newest to
 * oldest, the first revision that is already installed ends the walk, and the last revision read
 * tells whether entries are missing.
 */
#include "updater/change_log.h"

#include "platform/exception.h"
#include "platform/text_rules.h"

#include <algorithm>

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// The part of text before its first space; empty when it holds no space.
std::string_view BeforeFirstSpace(std::string_view text) {
    const auto space = text.find(' ');
    return space == std::string_view::npos ? std::string_view() : text.substr(0, space);
}

// The last (length - p - 1) characters of line, p being a position counted from 1 (0: not found).
std::string_view TailAfter(std::string_view line, std::size_t positionFromOne) {
    const auto length = static_cast<std::int64_t>(line.size());
    // The extra 1 drops the space after the bar: in "r12 | ann | ..." the first bar is at position
    // 5, so the tail starts at "ann". With position 0 just the first character goes.
    const std::int64_t count = length - static_cast<std::int64_t>(positionFromOne) - 1;
    if (count <= 0) {
        return {};
    }
    return line.substr(line.size() - static_cast<std::size_t>(count));
}

std::size_t PositionFromOne(std::size_t index) {
    return index == std::string_view::npos ? 0 : index + 1;
}

std::int32_t HeaderRevision(std::string_view header) {
    const auto space = header.find(' ');
    // Skips the letter and stops at the space: "r123 | ..." has its space at index 4, so 3
    // characters from index 1 give 123. Without a space the digits are empty.
    const std::string_view digits = space == std::string_view::npos || space < 1
                                        ? std::string_view()
                                        : header.substr(1, space - 1);
    return text::ToInteger(digits);
}

std::string HeaderAuthor(std::string_view header) {
    return std::string(BeforeFirstSpace(TailAfter(header, PositionFromOne(header.find('|')))));
}

// Searches from the end, so bars in earlier fields do not matter: "| 3 lines" gives 3. A number
// with no space after it yields an empty text.
std::int32_t HeaderLineCount(std::string_view header) {
    return text::ToInteger(BeforeFirstSpace(TailAfter(header, PositionFromOne(header.rfind('|')))));
}

bool IsBlank(std::string_view line) {
    // An empty line counts as blank too. The cast keeps bytes above 127 from comparing as negative
    // numbers where char is signed.
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

const std::string& LineAt(const std::vector<std::string>& lines, std::size_t index) {
    if (index >= lines.size()) {
        throw Exception("List index out of bounds (" +
                        text::FromInteger(static_cast<std::int64_t>(index)) + ")");
    }
    return lines[index];
}

void AppendMessageLines(const std::vector<std::string>& lines, std::size_t header,
                        std::int32_t count, std::vector<std::string>& changes) {
    for (std::int32_t k = 1; k <= count; ++k) {
        const std::string& line = LineAt(lines, header + 1 + static_cast<std::size_t>(k));
        // Only a blank last line is left out; blank lines inside the message stay.
        if (k == count && IsBlank(line)) {
            continue;
        }
        changes.push_back(line);
    }
}

std::string MissingChangesNote(std::int64_t missing) {
    std::string note(kLineBreak);
    if (missing == 1) {
        note += "Reached end of changes.txt. There is 1 more new change. ";
    } else {
        note += "Reached end of changes.txt. There is are ";
        note += text::FromInteger(missing);
        note += " more new changes. ";
    }
    note += kLineBreak;
    return note;
}

} // namespace

std::vector<std::string> SplitIntoLines(std::string_view content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const auto end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(content.substr(start));
            break;
        }
        lines.emplace_back(content.substr(start, end - start));
        start = end + 1;
        // CR directly followed by LF is one break, so "a", CR, LF, LF, "b" gives "a", an empty
        // line and "b".
        if (content[end] == '\r' && start < content.size() && content[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

bool ExtractChanges(const std::vector<std::string>& lines, std::int32_t installedRevision,
                    std::vector<std::string>& changes) {
    // Stays -1 until a header is read, which is how the end recognises a log without one.
    std::int32_t lastRevisionRead = -1;
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string& header = lines[i];
        if (!text::StartsWith(header, "r")) {
            ++i;
            continue;
        }
        lastRevisionRead = HeaderRevision(header);
        if (lastRevisionRead <= installedRevision) {
            break;
        }
        const std::string author = HeaderAuthor(header);
        const std::int32_t count = HeaderLineCount(header);
        std::string item = "r";
        item += text::FromInteger(lastRevisionRead);
        item += " | ";
        item += author;
        changes.push_back(item);
        AppendMessageLines(lines, i, count, changes);
        changes.emplace_back(" ");
        // A negative count copies nothing; the scan still moves past the header and its empty line.
        i += 2 + static_cast<std::size_t>(std::max(count, 0));
    }

    if (lastRevisionRead == -1) {
        std::string failure = "Failed to read changes from changes.txt.";
        failure += kLineBreak;
        changes.push_back(failure);
        return false;
    }
    const std::int64_t previous = static_cast<std::int64_t>(lastRevisionRead) - 1;
    // Revisions are taken as consecutive. With 100 installed and 105 read last, 101 to 104 are
    // missing and the note says 4; with 101 read last there is no note. After a stop at a revision
    // already installed, previous is below installedRevision and no note follows either.
    if (previous > installedRevision) {
        // A negative installed revision counts as 0: with -1 installed and 5 read last, the note
        // says 4 rather than 5.
        const std::int64_t base = std::max(installedRevision, 0);
        changes.push_back(MissingChangesNote(previous - base));
    }
    return true;
}
