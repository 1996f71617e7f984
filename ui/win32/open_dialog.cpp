#include "ui/open_dialog.h"

#include <windows.h>

#include <commdlg.h>

#include <vector>

namespace ui {

std::string OpenFileDialog(const std::string& initialDirectory, const std::string& fileName) {
    // Long enough for any path the dialog can return; it never writes past nMaxFile.
    std::vector<char> buffer(32768, '\0');
    fileName.copy(buffer.data(), buffer.size() - 1);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetActiveWindow();
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrInitialDir = initialDirectory.empty() ? nullptr : initialDirectory.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (GetOpenFileNameA(&dialog) == FALSE) {
        return fileName;
    }
    return buffer.data();
}

} // namespace ui
