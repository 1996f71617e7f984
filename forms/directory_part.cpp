/*
 * Cuts a file name by text alone: "C:\a\b.exe" gives "C:\a", while "C:b.exe" keeps its colon and
 * gives "C:".
 */
#include "forms/directory_part.h"

std::string DirectoryPart(const std::string& fileName) {
    const std::size_t last = fileName.find_last_of("\\:");
    if (last == std::string::npos) {
        return {};
    }
    const bool keepBackslash =
        fileName[last] != '\\' ||
        (last > 0 && (fileName[last - 1] == '\\' || fileName[last - 1] == ':'));
    return fileName.substr(0, keepBackslash ? last + 1 : last);
}
