#pragma once

#include "lookup/proxy_sign_in.h"
#include "platform/exception.h"

#include <deque>
#include <string>
#include <vector>

namespace test_support {

// What ScriptedProxySignIn throws when the script says the user cancels.
class SignInCancelled : public Exception {
public:
    SignInCancelled() : Exception("cancelled") {}
};

// Stands in for the program's sign-in: records what the exchange asked and answers from a script.
class ScriptedProxySignIn : public ProxySignIn {
public:
    std::deque<ProxyCredentials> answers; // given in turn; cancelled when none is left
    bool cancel = false;                  // cancel at once
    std::vector<ProxyCredentialsRequest> requests;
    std::vector<std::string> accepted;

    ProxyCredentials CredentialsFor(const ProxyCredentialsRequest& request) override {
        requests.push_back(request);
        if (cancel || answers.empty()) {
            throw SignInCancelled();
        }
        ProxyCredentials answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void Accepted(const std::string& proxy) override { accepted.push_back(proxy); }
};

} // namespace test_support
