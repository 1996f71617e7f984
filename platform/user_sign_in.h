#pragma once

#include <memory>
#include <string>
#include <string_view>

// The logged-on user's own sign-in to a service, through the system's security packages
// (on Windows, SSPI): the tokens of Negotiate or NTLM that prove who the user is without a
// password being typed or sent.
namespace platform {

class UserSignIn {
public:
    // A sign-in with package ("Negotiate" or "NTLM") to the HTTP service of host. Throws
    // SystemError when the package is not there or has no credentials of the user.
    UserSignIn(const std::string& package, const std::string& host);
    ~UserSignIn();
    UserSignIn(UserSignIn&& other) noexcept;
    UserSignIn& operator=(UserSignIn&& other) noexcept;
    UserSignIn(const UserSignIn&) = delete;
    UserSignIn& operator=(const UserSignIn&) = delete;

    // The token to send next: the first from an empty peerToken, each later one from the token
    // the service answered with. Throws SystemError when the package cannot go on (a token it does
    // not take, a user it does not know).
    [[nodiscard]] std::string NextToken(std::string_view peerToken);

    // Whether the package has nothing more to send after the last token.
    [[nodiscard]] bool Complete() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
