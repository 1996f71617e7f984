#include "lookup/proxy_challenge.h"

#include "lookup/base64.h"
#include "platform/text_rules.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr std::array kSchemes = {
    std::pair{ProxyScheme::Negotiate, std::string_view("Negotiate")},
    std::pair{ProxyScheme::Ntlm, std::string_view("NTLM")},
    std::pair{ProxyScheme::Basic, std::string_view("Basic")},
};

bool IsAlphaNumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsTokenCharacter(char c) {
    return IsAlphaNumeric(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken68Character(char c) {
    return IsAlphaNumeric(c) || std::string_view("-._~+/").find(c) != std::string_view::npos;
}

// Walks one header value: a list of challenges, each a scheme followed by a token or by
// parameters, where the commas separate challenges and parameters alike.
class ChallengeReader {
public:
    explicit ChallengeReader(std::string_view text) : text_(text) {}

    void ReadInto(std::vector<ProxyChallenge>& challenges) {
        while (SkipSeparators()) {
            const std::string_view name = Token();
            if (name.empty()) {
                SkipElement();
                continue;
            }
            SkipBlanks();
            if (Peek() == '=') {
                ReadParameter(name);
            } else {
                Finish(challenges);
                StartChallenge(name);
            }
        }
        Finish(challenges);
    }

private:
    [[nodiscard]] char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    void SkipBlanks() {
        while (Peek() == ' ' || Peek() == '\t') {
            ++at_;
        }
    }

    // Past blanks and commas; false at the end of the text.
    bool SkipSeparators() {
        while (Peek() == ' ' || Peek() == '\t' || Peek() == ',') {
            ++at_;
        }
        return at_ < text_.size();
    }

    std::string_view Token() {
        const std::size_t begin = at_;
        while (at_ < text_.size() && IsTokenCharacter(text_[at_])) {
            ++at_;
        }
        return text_.substr(begin, at_ - begin);
    }

    // A quoted string from its opening quote, its escapes resolved; one that never closes runs to
    // the end of the text.
    std::string QuotedString() {
        std::string value;
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            if (text_[at_] == '\\' && at_ + 1 < text_.size()) {
                ++at_;
            }
            value.push_back(text_[at_]);
            ++at_;
        }
        at_ = std::min(at_ + 1, text_.size());
        return value;
    }

    // Up to the next comma outside a quoted string.
    void SkipElement() {
        while (at_ < text_.size() && text_[at_] != ',') {
            if (text_[at_] == '"') {
                static_cast<void>(QuotedString());
            } else {
                ++at_;
            }
        }
    }

    // The token of a challenge, when what follows its scheme is one and nothing else up to the
    // next comma.
    std::optional<std::string_view> Token68() {
        const std::size_t begin = at_;
        while (at_ < text_.size() && IsToken68Character(text_[at_])) {
            ++at_;
        }
        const std::size_t digitsEnd = at_;
        while (Peek() == '=') {
            ++at_;
        }
        const std::size_t end = at_;
        SkipBlanks();
        if (digitsEnd == begin || (Peek() != ',' && Peek() != '\0')) {
            at_ = begin;
            return std::nullopt;
        }
        return text_.substr(begin, end - begin);
    }

    void StartChallenge(std::string_view name) {
        const auto* const known = std::find_if(kSchemes.begin(), kSchemes.end(), [&](auto& s) {
            return text::EqualIgnoringCase(s.second, name);
        });
        current_ = ProxyChallenge{};
        valid_ = known != kSchemes.end();
        if (valid_) {
            current_.scheme = known->first;
        }
        const std::optional<std::string_view> token = Token68();
        if (token && valid_ && current_.scheme != ProxyScheme::Basic) {
            std::optional<std::string> bytes = DecodeBase64(*token);
            valid_ = bytes.has_value();
            current_.token = std::move(bytes).value_or(std::string());
        }
    }

    void ReadParameter(std::string_view name) {
        ++at_;
        SkipBlanks();
        const std::string value = Peek() == '"' ? QuotedString() : std::string(Token());
        SkipBlanks();
        if (Peek() != ',' && Peek() != '\0') {
            SkipElement();
        }
        const bool isRealm = text::EqualIgnoringCase(name, "realm");
        if (valid_ && current_.scheme == ProxyScheme::Basic && isRealm && !realmRead_) {
            current_.realm = value;
            realmRead_ = true;
        }
    }

    void Finish(std::vector<ProxyChallenge>& challenges) {
        if (valid_) {
            challenges.push_back(std::move(current_));
        }
        valid_ = false;
        realmRead_ = false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    ProxyChallenge current_;
    bool valid_ = false; // current_ is a challenge of a known scheme to keep
    bool realmRead_ = false;
};

} // namespace

std::string_view SchemeName(ProxyScheme scheme) {
    return std::find_if(kSchemes.begin(), kSchemes.end(),
                        [&](auto& s) { return s.first == scheme; })
        ->second;
}

std::vector<ProxyChallenge> ReadProxyChallenges(const std::vector<std::string_view>& headerValues) {
    std::vector<ProxyChallenge> challenges;
    for (const std::string_view value : headerValues) {
        ChallengeReader(value).ReadInto(challenges);
    }
    return challenges;
}

std::optional<ProxyChallenge> PreferredChallenge(const std::vector<ProxyChallenge>& challenges) {
    const auto best = std::min_element(
        challenges.begin(), challenges.end(),
        [](const ProxyChallenge& a, const ProxyChallenge& b) { return a.scheme < b.scheme; });
    if (best == challenges.end()) {
        return std::nullopt;
    }
    return *best;
}

std::string BasicProxyAuthorization(std::string_view userName, std::string_view password) {
    std::string pair(userName);
    pair += ':';
    pair += password;
    return "Basic " + EncodeBase64(pair);
}

std::string TokenProxyAuthorization(ProxyScheme scheme, std::string_view token) {
    return std::string(SchemeName(scheme)) + ' ' + EncodeBase64(token);
}
