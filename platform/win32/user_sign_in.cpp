/*
 * Signs the logged-on user in to an HTTP host through a Windows security package, one token at a
 * time. The constructor acquires the credentials, and each NextToken call feeds the peer's last
 * token into the same security context and returns the bytes to send back. The caller repeats this
 * until Complete reports true; failures on the way are thrown as SystemError.
 */
#include "platform/user_sign_in.h"

#include "platform/system_error.h"
#include "platform/win32/last_error.h"
#include "platform/win32/sspi_handles.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

[[noreturn]] void ThrowSecurityError(const std::string& what, SECURITY_STATUS status) {
    // The status is a signed 32-bit value; the cast keeps its bits, so a failure reads as
    // 0x8009030C, not as a negative number.
    const auto code = static_cast<std::uint32_t>(status);
    throw SystemError(what + ": " + win32::DescribeError(code), code);
}

} // namespace

struct UserSignIn::State {
    std::string package;
    std::wstring servicePrincipal;
    win32::UniqueCredentials credentials;
    // Declared after credentials, so it is destroyed before them.
    win32::UniqueSecurityContext context;
    bool complete = false;
};

UserSignIn::UserSignIn(const std::string& package, const std::string& host)
    : state_(std::make_unique<State>()) {
    state_->package = package;
    state_->servicePrincipal = L"HTTP/" + win32::Widen(host);
    std::wstring widePackage = win32::Widen(package);
    TimeStamp expiry{};
    // No identity: the package signs in as the user who is logged on.
    const SECURITY_STATUS status =
        AcquireCredentialsHandleW(nullptr, widePackage.data(), SECPKG_CRED_OUTBOUND, nullptr,
                                  nullptr, nullptr, nullptr, state_->credentials.Get(), &expiry);
    if (status != SEC_E_OK) {
        ThrowSecurityError("Cannot sign in with " + package, status);
    }
}

// Defaulted here, where State is a complete type. A moved-from object has no state left, so
// NextToken and Complete must not be called on it.
UserSignIn::~UserSignIn() = default;
UserSignIn::UserSignIn(UserSignIn&& other) noexcept = default;
UserSignIn& UserSignIn::operator=(UserSignIn&& other) noexcept = default;

std::string UserSignIn::NextToken(std::string_view peerToken) {
    std::string input(peerToken);
    SecBuffer inputBuffer{static_cast<ULONG>(input.size()), SECBUFFER_TOKEN, input.data()};
    SecBufferDesc inputDescription{SECBUFFER_VERSION, 1, &inputBuffer};
    SecBuffer outputBuffer{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outputDescription{SECBUFFER_VERSION, 1, &outputBuffer};
    ULONG attributes = 0;
    TimeStamp expiry{};
    // Read before the call below, which fills the context. The first round has no peer token to
    // pass, so peerToken is ignored then.
    const bool first = !state_->context.Valid();
    SECURITY_STATUS status = InitializeSecurityContextW(
        state_->credentials.Get(), state_->context.GetIfValid(), state_->servicePrincipal.data(),
        ISC_REQ_ALLOCATE_MEMORY, 0, SECURITY_NATIVE_DREP, first ? nullptr : &inputDescription, 0,
        state_->context.Get(), &outputDescription, &attributes, &expiry);
    win32::PackageBuffer output;
    // Adopted before any throw below, since ISC_REQ_ALLOCATE_MEMORY makes the package allocate the
    // token.
    output.Adopt(outputBuffer.pvBuffer);
    if (status == SEC_I_COMPLETE_NEEDED || status == SEC_I_COMPLETE_AND_CONTINUE) {
        const SECURITY_STATUS completed =
            CompleteAuthToken(state_->context.Get(), &outputDescription);
        if (completed != SEC_E_OK) {
            ThrowSecurityError("Cannot complete the sign-in with " + state_->package, completed);
        }
        // Folds the two completion statuses into the plain ones: SEC_I_COMPLETE_AND_CONTINUE
        // becomes SEC_I_CONTINUE_NEEDED, so complete stays false and another round follows.
        status = status == SEC_I_COMPLETE_NEEDED ? SEC_E_OK : SEC_I_CONTINUE_NEEDED;
    }
    if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) {
        ThrowSecurityError("Cannot sign in with " + state_->package, status);
    }
    state_->complete = status == SEC_E_OK;
    return {static_cast<const char*>(outputBuffer.pvBuffer), outputBuffer.cbBuffer};
}

bool UserSignIn::Complete() const noexcept {
    return state_->complete;
}

} // namespace platform
