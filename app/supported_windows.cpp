/*
 * Decides at start-up whether the program may run, taking a UTF-8 code page as the sign of a new
 * enough Windows, and shows an error box when it may not.
 */
#include "app/supported_windows.h"

#include "platform/code_pages.h"
#include "ui/dialogs.h"

bool RunsOnSupportedWindows() {
    if (platform::ProgramCodePageIsUtf8()) {
        return true;
    }
    ui::MessageBox("Trolvik Auto Update needs Windows 10 version 1903 or later.\r\n\r\n"
                   "Please update Windows, then start Trolvik Auto Update again.",
                   "Trolvik Auto Update", ui::mb::Ok | ui::mb::IconError);
    return false;
}
