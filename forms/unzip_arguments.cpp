/*
 * Splits a package's path into folder and file name and expresses the target folder relative to
 * that folder, keeping the paths as given where that cannot be done. It works on the text alone:
 * the disk is not consulted, and "." or ".." inside a path counts as an ordinary name.
 */
#include "forms/unzip_arguments.h"

#include "platform/text_rules.h"

#include <algorithm>
#include <vector>

namespace {

bool IsAscii(const std::string& text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// "C:\x" passes; "C:x" and "\\server\share" do not.
bool HasDrive(const std::string& path) {
    return path.size() >= 3 && path[1] == ':' && path[2] == '\\';
}

// The names between backslashes; doubled and trailing backslashes give none.
std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        // Without a further backslash find gives npos, cut here to the length, so the last name is
        // taken like the others and the next start ends the loop.
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// target relative to directory, both with a drive; empty when they are on different drives.
std::string RelativePath(const std::string& directory, const std::string& target) {
    const std::vector<std::string> from = Parts(directory);
    const std::vector<std::string> to = Parts(target);
    // Counts the leading names that both paths share, the drive being the first. From C:\pkg\new
    // to C:\Game\Data one is shared, so two steps up and two names down give ..\..\Game\Data.
    std::size_t common = 0;
    while (common < from.size() && common < to.size() &&
           text::EqualIgnoringCase(from[common], to[common])) {
        ++common;
    }
    if (common == 0) {
        return {};
    }
    std::string relative;
    for (std::size_t part = common; part < from.size(); ++part) {
        relative += relative.empty() ? ".." : "\\..";
    }
    for (std::size_t part = common; part < to.size(); ++part) {
        relative += (relative.empty() ? "" : "\\") + to[part];
    }
    return relative.empty() ? "." : relative;
}

} // namespace

UnzipArguments ShortUnzipArguments(const std::string& zipFile, const std::string& targetDir) {
    const std::size_t lastBackslash = zipFile.find_last_of('\\');
    const std::string name =
        lastBackslash == std::string::npos ? zipFile : zipFile.substr(lastBackslash + 1);
    if (!HasDrive(zipFile) || !IsAscii(name)) {
        return {{}, zipFile, targetDir};
    }
    // HasDrive has made sure that there is a backslash, so lastBackslash is a real position here.
    const std::string directory = zipFile.substr(0, lastBackslash);
    std::string relative = HasDrive(targetDir) ? RelativePath(directory, targetDir) : "";
    if (relative.empty() || !IsAscii(relative)) {
        relative = targetDir;
    }
    // For C:\a.zip the directory is "C:", which Windows takes as the current folder of that drive;
    // the backslash makes it the root.
    return {directory.size() == 2 ? directory + "\\" : directory, name, relative};
}
