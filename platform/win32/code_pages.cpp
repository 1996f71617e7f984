#include "platform/code_pages.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace platform {

std::string LegacyToUtf8(std::string_view text, LegacyCodePage codePage) {
    // GetOEMCP and GetACP answer for this program, whose manifest makes both UTF-8; the system's
    // own come from its locale.
    DWORD systemCodePage = 0;
    const LCTYPE which =
        codePage == LegacyCodePage::Oem ? LOCALE_IDEFAULTCODEPAGE : LOCALE_IDEFAULTANSICODEPAGE;
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, which | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&systemCodePage),
                       sizeof systemCodePage / sizeof(WCHAR)) == 0 ||
        systemCodePage == CP_ACP || systemCodePage == CP_OEMCP) {
        return std::string(text);
    }
    return win32::Narrow(win32::Widen(text, systemCodePage));
}

bool ProgramCodePageIsUtf8() {
    return GetACP() == CP_UTF8;
}

} // namespace platform
