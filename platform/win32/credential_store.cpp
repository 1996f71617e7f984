#include "platform/credential_store.h"

#include "platform/win32/last_error.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <wincred.h>

#include <memory>
#include <string_view>

namespace platform {

namespace {

struct CredFreeRelease {
    void operator()(CREDENTIALW* credential) const noexcept { CredFree(credential); }
};
using UniqueCredential = std::unique_ptr<CREDENTIALW, CredFreeRelease>;

} // namespace

std::optional<StoredCredential> ReadStoredCredential(const std::string& target) {
    CREDENTIALW* found = nullptr;
    if (CredReadW(win32::Widen(target).c_str(), CRED_TYPE_GENERIC, 0, &found) == FALSE) {
        if (GetLastError() == ERROR_NOT_FOUND) {
            return std::nullopt;
        }
        win32::ThrowLastError("Cannot read the credential " + target);
    }
    const UniqueCredential credential(found);
    // The password is kept as UTF-16, as the system's own tools keep it.
    const std::wstring_view password(reinterpret_cast<const wchar_t*>(credential->CredentialBlob),
                                     credential->CredentialBlobSize / sizeof(wchar_t));
    const wchar_t* const userName = credential->UserName != nullptr ? credential->UserName : L"";
    return StoredCredential{.userName = win32::Narrow(userName),
                            .password = win32::Narrow(password)};
}

void WriteStoredCredential(const std::string& target, const StoredCredential& credential) {
    std::wstring wideTarget = win32::Widen(target);
    std::wstring userName = win32::Widen(credential.userName);
    std::wstring password = win32::Widen(credential.password);
    CREDENTIALW record{};
    record.Type = CRED_TYPE_GENERIC;
    record.TargetName = wideTarget.data();
    record.UserName = userName.data();
    record.CredentialBlob = reinterpret_cast<BYTE*>(password.data());
    record.CredentialBlobSize = static_cast<DWORD>(password.size() * sizeof(wchar_t));
    record.Persist = CRED_PERSIST_LOCAL_MACHINE;
    const BOOL written = CredWriteW(&record, 0);
    SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
    if (written == FALSE) {
        win32::ThrowLastError("Cannot keep the credential " + target);
    }
}

} // namespace platform
