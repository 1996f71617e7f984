#pragma once

#include <optional>
#include <string>

// The system's store of the user's credentials (on Windows the Credential Manager), where the
// program keeps what the user asked it to remember. Texts are UTF-8.
namespace platform {

struct StoredCredential {
    std::string userName;
    std::string password;
};

// The generic credential kept under target, or nothing when there is none. Throws SystemError
// when the store cannot be read.
[[nodiscard]] std::optional<StoredCredential> ReadStoredCredential(const std::string& target);

// Keeps credential under target for the user, on this computer and past the end of the session,
// in place of what was kept there. Throws SystemError when the store refuses it.
void WriteStoredCredential(const std::string& target, const StoredCredential& credential);

} // namespace platform
