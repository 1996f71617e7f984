/*
 * Turns Proxy-Authenticate values into challenges, picks one of them and writes the
 * Proxy-Authorization value that answers it, checking each step on fixed text without a network.
 * Reading and choosing are tables of parameterized tests, whose rows build the expected challenges
 * with the same three helpers and compare them whole. The values for Basic and for the token
 * schemes are checked in plain tests at the end. No state passes from one case to another.
 */
#include "lookup/proxy_challenge.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Scheme = ProxyScheme;

// The fields a scheme does not use are left empty, so a comparison also fails when the reader puts
// a realm or token where none belongs.
ProxyChallenge Basic(std::string realm = {}) {
    return {.scheme = Scheme::Basic, .realm = std::move(realm), .token = {}};
}
// The token is the decoded bytes, not the base64 text of the header.
ProxyChallenge Ntlm(std::string token = {}) {
    return {.scheme = Scheme::Ntlm, .realm = {}, .token = std::move(token)};
}
ProxyChallenge Negotiate(std::string token = {}) {
    return {.scheme = Scheme::Negotiate, .realm = {}, .token = std::move(token)};
}

// The views in headers point at string literals, which last for the whole program. The test
// framework keeps the rows long after this table is evaluated, so a view of a temporary string
// would dangle.
struct ChallengeCase {
    std::string name;
    std::vector<std::string_view> headers;
    std::vector<ProxyChallenge> challenges;
};

class ReadingChallenges : public testing::TestWithParam<ChallengeCase> {};

TEST_P(ReadingChallenges, FindsTheSchemesOffered) {
    // Comparing the vectors checks number and order too: challenges come in the order of the
    // headers and, within one, of their place in it.
    EXPECT_EQ(ReadProxyChallenges(GetParam().headers), GetParam().challenges);
}

// A comma inside quotes does not end a parameter, and a skipped scheme takes its parameters with
// it: the realm "d" of Digest must not reach the Basic after it. A bad token drops its whole
// challenge: "Zm9v=" has padding it does not need, and "Zh==" leaves bits set that no byte uses. A
// quote never closed runs to the end of its header. The NTLM token is built with its length, 12,
// since its literal contains zero bytes.
INSTANTIATE_TEST_SUITE_P(
    ProxyChallenge, ReadingChallenges,
    testing::Values(ChallengeCase{.name = "SquidsThreeHeaders",
                                  .headers = {"Negotiate", "NTLM", R"(Basic realm="Squid proxy")"},
                                  .challenges = {Negotiate(), Ntlm(), Basic("Squid proxy")}},
                    ChallengeCase{.name = "SeveralInOneHeader",
                                  .headers = {R"(NTLM, Basic realm="office", Negotiate)"},
                                  .challenges = {Ntlm(), Basic("office"), Negotiate()}},
                    ChallengeCase{.name = "SchemeNamesWithoutCase",
                                  .headers = {"ntlm", "BASIC realm=x", "negotiate"},
                                  .challenges = {Ntlm(), Basic("x"), Negotiate()}},
                    ChallengeCase{.name = "QuotedRealmWithCommaAndEscapes",
                                  .headers = {R"(Basic realm="a, \"b\" \\ c", charset="UTF-8")"},
                                  .challenges = {Basic(R"(a, "b" \ c)")}},
                    ChallengeCase{.name = "ParametersInAnyOrderAndSpacing",
                                  .headers = {R"(Basic charset = "UTF-8" ,REALM = plain , NTLM)"},
                                  .challenges = {Basic("plain"), Ntlm()}},
                    ChallengeCase{.name = "TokensDecoded",
                                  .headers = {"NTLM TlRMTVNTUAACAAAA", "Negotiate YII="},
                                  .challenges = {Ntlm(std::string("NTLMSSP\0\2\0\0\0", 12)),
                                                 Negotiate("\x60\x82")}},
                    ChallengeCase{.name = "UnknownSchemesAndTheirParametersPassedOver",
                                  .headers = {R"(Digest realm="d", nonce="n,1", qop="auth", Basic)",
                                              "Bearer abc==", "Kerberos"},
                                  .challenges = {Basic()}},
                    ChallengeCase{.name = "TokenThatIsNotBase64PassedOver",
                                  .headers = {"NTLM Zm9v=, Negotiate Zh==", "Basic realm=r"},
                                  .challenges = {Basic("r")}},
                    ChallengeCase{.name = "EmptyAndBrokenHeaders",
                                  .headers = {"", " , ,", "=x", R"(Basic realm="never closed)"},
                                  .challenges = {Basic("never closed")}}),
    test_support::CaseName());

struct PreferenceCase {
    std::string name;
    std::vector<ProxyChallenge> offered;
    // Empty when nothing was offered.
    std::optional<ProxyChallenge> chosen;
};

class ChoosingAChallenge : public testing::TestWithParam<PreferenceCase> {};

TEST_P(ChoosingAChallenge, PrefersTheUsersOwnSignIn) {
    EXPECT_EQ(PreferredChallenge(GetParam().offered), GetParam().chosen);
}

// The rank of the scheme decides, not its place: Negotiate wins though offered last. Only between
// equal schemes does the order count, so realm "one" is taken before "two".
INSTANTIATE_TEST_SUITE_P(
    ProxyChallenge, ChoosingAChallenge,
    testing::Values(PreferenceCase{.name = "NegotiateFirst",
                                   .offered = {Basic("r"), Ntlm(), Negotiate()},
                                   .chosen = Negotiate()},
                    PreferenceCase{.name = "NtlmBeforeBasic",
                                   .offered = {Basic("r"), Ntlm()},
                                   .chosen = Ntlm()},
                    PreferenceCase{.name = "FirstBasicOfSeveral",
                                   .offered = {Basic("one"), Basic("two")},
                                   .chosen = Basic("one")},
                    PreferenceCase{.name = "NothingOffered", .offered = {}, .chosen = {}}),
    test_support::CaseName());

TEST(ProxyAuthorization, BasicIsBase64OfTheUtf8UserColonPassword) {
    // The receiver splits at the first colon, which is why a colon in the password does no harm.
    // The second value ends in "ZDo=", which is "d:", so the last colon is kept.
    EXPECT_EQ(BasicProxyAuthorization("Aladdin", "open sesame"),
              "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    // "Trøll" and "pässword:" in UTF-8: a colon in the password stays in it.
    EXPECT_EQ(BasicProxyAuthorization("Tr\xc3\xb8ll", "p\xc3\xa4ssword:"),
              "Basic VHLDuGxsOnDDpHNzd29yZDo=");
}

TEST(ProxyAuthorization, TokenSchemesNameThemselves) {
    // The length is given because the literal holds a zero byte, where the string would otherwise
    // end after 7 bytes. Nine bytes make 12 characters without padding; the two bytes below need
    // one "=".
    EXPECT_EQ(TokenProxyAuthorization(Scheme::Ntlm, std::string("NTLMSSP\0\1", 9)),
              "NTLM TlRMTVNTUAAB");
    EXPECT_EQ(TokenProxyAuthorization(Scheme::Negotiate, "\x60\x82"), "Negotiate YII=");
}

} // namespace
