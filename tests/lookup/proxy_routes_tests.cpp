/*
 * Chooses the route to a server from the user's settings, a configuration script or detection, and
 * the machine's setting, and remembers what it learned until a new run starts. A fake source
 * supplies the settings and answers and records how often it is asked, so the tests check the
 * caching as well as the route. Detection is tried before the script, the script before the fixed
 * proxy, and the machine's setting comes last. The source may be filled after ProxyRoutes is
 * built, but before the first route of a run, when the user's settings are read.
 */
#include "lookup/proxy_routes.h"

#include "platform/tcp_connection.h"
#include "tests/support/never_stopped.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using platform::ProxyScriptAnswer;
using platform::ProxySettings;

// The system's settings as a test sets them; records every script it is asked to run.
class FakeProxySource : public SystemProxySource {
public:
    // The counters let a test tell a remembered setting from one read again.
    std::optional<ProxySettings> UserSettings() override {
        ++userReads;
        return user;
    }
    std::optional<ProxySettings> MachineSettings() override {
        ++machineReads;
        return machine;
    }
    ProxyScriptAnswer AskScript(const std::string& url, const std::string& scriptUrl,
                                const platform::StopSignal& stop) override {
        // The stop is checked before the call is recorded, so a stopped question leaves no entry
        // in asked.
        if (stop.Requested()) {
            throw platform::TcpStopped("stopped");
        }
        asked.push_back((scriptUrl.empty() ? "detect " : scriptUrl + " ") + url);
        const auto answer = answers.find(scriptUrl);
        // An address without an entry gets a default answer, which stands for a script that failed
        // or a detection that found nothing.
        return answer != answers.end() ? answer->second : ProxyScriptAnswer{};
    }

    std::optional<ProxySettings> user;
    std::optional<ProxySettings> machine;
    std::map<std::string, ProxyScriptAnswer> answers; // by script address, "" for detection
    std::vector<std::string> asked;
    int userReads = 0;
    int machineReads = 0;
};

const ProxyServer kSquid{"10.0.0.8", 3128};
// The query is there so that a test can see it left out of the notes.
const std::string kScript = "http://wpad.example/proxy.pac?key=secret";

class ProxyRoutesTest : public testing::Test {
protected:
    ProxyRoute RouteTo(const std::string& url,
                       const platform::StopSignal& stop = test_support::kNeverStopped) {
        return routes_.RouteTo(ParseHttpAddress(url), stop);
    }

    // Declared before routes_, which is built on it and reads it during the tests.
    FakeProxySource system_;
    ProxyRoutes routes_{system_};
};

TEST_F(ProxyRoutesTest, WithoutSettingsEverythingGoesDirectly) {
    // A default ProxyRoute is the direct way, and a direct way leaves no note.
    EXPECT_EQ(RouteTo("http://nightly.example/devs/rev"), ProxyRoute{});
    EXPECT_TRUE(routes_.TakeNotes().empty());
}

TEST_F(ProxyRoutesTest, AFixedProxyServesEveryServerButThoseBypassed) {
    system_.user = ProxySettings{.proxyList = "10.0.0.8:3128", .bypassList = "*.lan"};
    system_.machine = ProxySettings{.proxyList = "10.9.9.9:80"};
    EXPECT_EQ(RouteTo("https://nightly.example/"),
              (ProxyRoute{.proxy = kSquid, .origin = ProxyOrigin::Fixed}));
    EXPECT_EQ(RouteTo("http://files.lan/"), ProxyRoute{});
    EXPECT_EQ(RouteTo("http://127.0.0.1:8080/"), ProxyRoute{});
    // The user's fixed proxy settles the matter even for servers it bypasses, so the machine's
    // setting, with its other address, is never read.
    EXPECT_EQ(system_.machineReads, 0);
}

TEST_F(ProxyRoutesTest, TheMachinesSettingServesWhereTheUserHasNone) {
    // Two ways for the user to have no proxy: no settings at all, and detection that finds
    // nothing.
    for (const auto& user : {std::optional<ProxySettings>{},
                             std::optional<ProxySettings>{ProxySettings{.autoDetect = true}}}) {
        // A fresh source and fresh routes for each case, since remembered settings and counts
        // would carry over.
        FakeProxySource system;
        system.user = user;
        system.machine = ProxySettings{.proxyList = "10.0.0.8:3128", .bypassList = "<local>"};
        ProxyRoutes routes(system);
        EXPECT_EQ(routes.RouteTo(ParseHttpAddress("http://nightly.example/"),
                                 test_support::kNeverStopped),
                  (ProxyRoute{.proxy = kSquid, .origin = ProxyOrigin::Machine}));
        // The machine's own bypass list applies as well: "intranet" has no dot and so falls under
        // "<local>".
        EXPECT_EQ(routes.RouteTo(ParseHttpAddress("http://intranet/"), test_support::kNeverStopped),
                  ProxyRoute{});
        EXPECT_EQ(system.machineReads, 1);
    }
}

TEST_F(ProxyRoutesTest, AScriptIsAskedOncePerServerAndItsDirectIsTheAnswer) {
    // The fixed proxy has another address, so a route that wrongly fell back to it would show.
    system_.user = ProxySettings{.scriptUrl = kScript, .proxyList = "10.9.9.9:80"};
    system_.answers[kScript] = {.answered = true, .proxyList = "10.0.0.8:3128"};
    const ProxyRoute viaScript{
        .proxy = kSquid, .origin = ProxyOrigin::Script, .scriptUrl = kScript};
    EXPECT_EQ(RouteTo("http://nightly.example/devs/rev"), viaScript);
    EXPECT_EQ(RouteTo("http://nightly.example/win32/a.zip"), viaScript);
    // Scheme, host without regard to case, and port make the server; port 80 is the default for
    // http, so this is the server already asked about.
    EXPECT_EQ(RouteTo("http://Nightly.Example:80/"), viaScript);
    // Answered with an empty list means direct, not failed: the route keeps the script as its
    // origin and does not fall back to 10.9.9.9. The https address is a server of its own, so the
    // script is asked again and gives the new answer.
    system_.answers[kScript] = {.answered = true, .proxyList = ""};
    EXPECT_EQ(RouteTo("https://nightly.example/"),
              (ProxyRoute{.origin = ProxyOrigin::Script, .scriptUrl = kScript}));
    // The script is given the server with its port and the path "/", not the path of the request.
    EXPECT_EQ(system_.asked, (std::vector<std::string>{kScript + " http://nightly.example:80/",
                                                       kScript + " https://nightly.example:443/"}));
    EXPECT_EQ(system_.userReads, 1);
}

TEST_F(ProxyRoutesTest, DetectionThatFindsNothingIsNotAskedAgainInTheRun) {
    system_.user = ProxySettings{.autoDetect = true, .scriptUrl = kScript};
    system_.answers[kScript] = {.answered = true, .proxyList = "10.0.0.8:3128"};
    RouteTo("http://nightly.example/");
    RouteTo("http://public.example/");
    RouteTo("https://self.example/");
    // Three servers give four questions: detection fails once and is then left out, while the
    // script is asked for each server.
    EXPECT_EQ(system_.asked, (std::vector<std::string>{"detect http://nightly.example:80/",
                                                       kScript + " http://nightly.example:80/",
                                                       kScript + " http://public.example:80/",
                                                       kScript + " https://self.example:443/"}));
}

TEST_F(ProxyRoutesTest, AFailedScriptLeavesTheFixedProxyAndIsNotAskedAgain) {
    // No answer is set for the script, so its first question fails. The second server goes to the
    // fixed proxy without another try.
    system_.user = ProxySettings{.scriptUrl = kScript, .proxyList = "10.0.0.8:3128"};
    const ProxyRoute fixed{.proxy = kSquid, .origin = ProxyOrigin::Fixed};
    EXPECT_EQ(RouteTo("http://nightly.example/"), fixed);
    EXPECT_EQ(RouteTo("http://public.example/"), fixed);
    EXPECT_EQ(system_.asked.size(), 1U);
}

TEST_F(ProxyRoutesTest, LoopbackServersAskNoScriptUnlessTheBypassListSaysSo) {
    system_.user = ProxySettings{.autoDetect = true, .scriptUrl = kScript};
    system_.answers[kScript] = {.answered = true, .proxyList = "10.0.0.8:3128"};
    EXPECT_EQ(RouteTo("http://127.0.0.1:48501/"), ProxyRoute{});
    // The route alone would not show that the script was left out; the empty record does.
    EXPECT_TRUE(system_.asked.empty());

    FakeProxySource system;
    // The bypass list is read for "<-loopback>" even though no fixed proxy is set beside it.
    system.user = ProxySettings{.scriptUrl = kScript, .bypassList = "<-loopback>"};
    system.answers[kScript] = {.answered = true, .proxyList = "10.0.0.8:3128"};
    ProxyRoutes routes(system);
    EXPECT_EQ(
        routes.RouteTo(ParseHttpAddress("http://127.0.0.1:48501/"), test_support::kNeverStopped)
            .proxy,
        kSquid);
}

TEST_F(ProxyRoutesTest, AStopWhileAskingLeavesTheServerToBeAskedAgain) {
    system_.user = ProxySettings{.scriptUrl = kScript};
    system_.answers[kScript] = {.answered = true, .proxyList = "10.0.0.8:3128"};
    platform::StopSignal stop;
    stop.Request();
    // The stop must neither be remembered as the server's route nor count as a failed script. With
    // no fixed proxy set, either would make the next route direct instead of kSquid.
    EXPECT_THROW(RouteTo("http://nightly.example/", stop), platform::TcpStopped);
    EXPECT_EQ(RouteTo("http://nightly.example/").proxy, kSquid);
}

TEST_F(ProxyRoutesTest, EachServerReachedThroughAProxyIsNotedOnceWithoutTheScriptsQuery) {
    system_.user = ProxySettings{.scriptUrl = kScript, .bypassList = "direct.example"};
    system_.answers[kScript] = {.answered = true, .proxyList = "10.0.0.8:3128"};
    RouteTo("http://nightly.example/devs/rev");
    RouteTo("http://nightly.example/win32/a.zip");
    EXPECT_EQ(routes_.TakeNotes(),
              std::vector<std::string>{"Server http://nightly.example:80 reached through the proxy "
                                       "10.0.0.8:3128 (named by the automatic configuration "
                                       "script http://wpad.example/proxy.pac)"});
    // Taking the notes empties them but does not forget which servers were noted.
    RouteTo("http://nightly.example/");
    EXPECT_TRUE(routes_.TakeNotes().empty());
}

TEST_F(ProxyRoutesTest, ANewRunReadsTheSettingsAndAsksAgain) {
    system_.user = ProxySettings{.autoDetect = true};
    RouteTo("http://nightly.example/");
    // The change has no effect until StartRun, which drops the settings and the direct route found
    // before.
    system_.user = ProxySettings{.proxyList = "10.0.0.8:3128"};
    routes_.StartRun();
    EXPECT_EQ(RouteTo("http://nightly.example/").proxy, kSquid);
    // One note only, as the first run went directly.
    EXPECT_EQ(routes_.TakeNotes().size(), 1U);
    EXPECT_EQ(system_.userReads, 2);
}

TEST(DescribeProxyRoute, SaysHowTheProxyWasFound) {
    // The script's wording needs an address as well and is checked with the notes above.
    const struct {
        ProxyOrigin origin;
        const char* how;
    } cases[] = {{ProxyOrigin::Fixed, "set in the Internet options"},
                 {ProxyOrigin::Detection, "found by automatic detection"},
                 {ProxyOrigin::Machine, "the machine's WinHTTP setting"}};
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeProxyRoute("https://nightly.example:443",
                                     {.proxy = kSquid, .origin = c.origin}),
                  std::string("Server https://nightly.example:443 reached through the proxy "
                              "10.0.0.8:3128 (") +
                      c.how + ")");
    }
}

} // namespace
