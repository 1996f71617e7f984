#pragma once

#include <string>

namespace ui {

// The system's file-open dialog, without a file-type filter, starting in initialDirectory with
// fileName preset. Returns the file name the dialog holds when it closes: the chosen file's full
// path, or fileName unchanged when the dialog was cancelled.
std::string OpenFileDialog(const std::string& initialDirectory, const std::string& fileName);

} // namespace ui
