// Feeds arbitrary Proxy-Authenticate headers, one a line, to the reader of challenges and the
// answers of the sign-in rules to them. Besides the sanitizers' findings: a token read must encode
// back to base64 that the header held, and the rules must end every sign-in within the answers
// that a proxy may ask for.

#include "lookup/base64.h"
#include "lookup/proxy_challenge.h"
#include "lookup/proxy_sign_in_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> headers;
    for (std::size_t end = bytes.find('\n'); !bytes.empty(); end = bytes.find('\n')) {
        headers.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    const std::vector<ProxyChallenge> challenges = ReadProxyChallenges(headers);
    for (const ProxyChallenge& challenge : challenges) {
        const bool tokenInHeaders =
            challenge.token.empty() ||
            std::any_of(headers.begin(), headers.end(), [&](std::string_view header) {
                return header.find(EncodeBase64(challenge.token)) != std::string_view::npos;
            });
        if (!tokenInHeaders) {
            std::abort();
        }
    }
    // The same 407 again and again, with the package failing every other time: however the proxy
    // answers, the rules give up or keep asking for credentials (which the user ends).
    ProxySignInRules rules;
    for (int round = 0; round < 64; ++round) {
        const ProxySignInStep step =
            round % 3 == 2 ? rules.AfterPackageFailure() : rules.AfterChallenge(challenges);
        if (step.action == ProxySignInStep::Action::GiveUp ||
            step.action == ProxySignInStep::Action::AnswerWithCredentials) {
            return 0;
        }
    }
    std::abort();
}
