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

std::string FileNameCaseKey(std::string_view name) {
    std::wstring wide = win32::Widen(name);
    if (wide.empty()) {
        return {};
    }
    // Upper case letter by letter, as the file systems' own table maps them, keeps the length.
    std::wstring upper(wide.size(), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                      static_cast<int>(wide.size()), upper.data(), static_cast<int>(upper.size()),
                      nullptr, nullptr, 0) == 0) {
        return std::string(name);
    }
    return win32::Narrow(upper);
}

bool ProgramCodePageIsUtf8() {
    return GetACP() == CP_UTF8;
}

} // namespace platform
