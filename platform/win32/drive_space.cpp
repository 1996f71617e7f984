#include "platform/drive_space.h"

#include "platform/win32/last_error.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <vector>

namespace platform {
namespace {

// A network path's name needs its closing backslash for the system to take it as a folder.
std::wstring AsFolder(const std::string& path) {
    std::wstring folder = win32::Widen(path);
    if (!folder.ends_with(L'\\') && !folder.ends_with(L'/')) {
        folder += L'\\';
    }
    return folder;
}

// Where the volume that holds folder is mounted, without its closing backslash; the folder itself
// when the system cannot tell.
std::string VolumeName(const std::wstring& folder) {
    std::vector<wchar_t> volume(folder.size() + MAX_PATH + 1);
    if (GetVolumePathNameW(folder.c_str(), volume.data(), static_cast<DWORD>(volume.size())) ==
        FALSE) {
        volume.assign(folder.begin(), folder.end());
        volume.push_back(L'\0');
    }
    std::wstring name(volume.data());
    while (name.size() > 2 && name.ends_with(L'\\')) {
        name.pop_back();
    }
    return win32::Narrow(name);
}

} // namespace

DriveSpace FreeSpaceOf(const std::string& folder) {
    const std::wstring path = AsFolder(folder);
    ULARGE_INTEGER available{};
    if (GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr) == FALSE) {
        win32::ThrowLastError("Cannot read the free space of the drive of \"" + folder + "\"");
    }
    return {.drive = VolumeName(path), .freeBytes = available.QuadPart};
}

} // namespace platform
