// Unattended updates behind the proxy that the Internet options name: the documents and the
// package go through the loopback squid, a download that breaks resumes through it, the run log
// says which proxy served which server and how it was found, and a proxy that is down is an error
// that names it, with nothing installed. A proxy that asks for a Basic sign-in gets the user's
// answer in the sign-in window, kept in the system's store when asked, and the password is in no
// file of the program's.
#include "platform/credential_store.h"
#include "tests/e2e/unattended_update_test.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/proxy_options.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace e2e;
using test_support::InternetOptions;
using test_support::InternetOptionsInForce;
using test_support::SquidLogged;
using test_support::SquidOpenProxy;

std::string ReachedThrough(const std::string& server, const std::string& proxy,
                           const std::string& how) {
    return "Server " + server + " reached through the proxy " + proxy + " (" + how + ")";
}

class ProxyUpdateTest : public UnattendedUpdateTest {
protected:
    // The run's items of the proxies, where the run log has them: before the target revision.
    [[nodiscard]] testing::AssertionResult LogsProxies(const std::string& how) const {
        return HoldsInOrder(
            run_.RunLogLines(),
            run_.Expand({"ForceUpdate = False", ReachedThrough("{self}", SquidOpenProxy(), how),
                         ReachedThrough("{nightly}", SquidOpenProxy(), how),
                         "Target Revision: 990"}));
    }

    [[nodiscard]] bool Proxied(const std::string& target) const {
        return SquidLogged(SquidOpenProxy() + " GET " + run_.Expand("{nightly}") + target + " 200");
    }
};

TEST_F(ProxyUpdateTest, AFixedProxyCarriesTheWholeUpdate) {
    const InternetOptionsInForce options({.proxy = SquidOpenProxy(), .bypass = "<-loopback>"});
    run_.ServePackage(990);

    run_.StartProgram("/auto");

    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run_.InstalledGame(), "r990");
    EXPECT_TRUE(LogsProxies("set in the Internet options"));
    EXPECT_EQ(std::ranges::count_if(run_.RunLogLines(),
                                    [](const std::string& line) {
                                        return line.find("reached through") != std::string::npos;
                                    }),
              2);
    EXPECT_TRUE(Proxied("/devs/rev"));
    EXPECT_TRUE(Proxied("/win32/TRVK-win32-nightly-r990.zip"));
}

TEST_F(ProxyUpdateTest, ABrokenDownloadAsksTheProxyForTheRest) {
    constexpr std::size_t kSize = std::size_t{3} * 1024 * 1024;
    constexpr std::size_t kCut = std::size_t{1} * 1024 * 1024;
    const InternetOptionsInForce options({.proxy = SquidOpenProxy(), .bypass = "<-loopback>"});
    run_.ServeResumablePackage(990, kSize, {kCut});

    run_.StartProgram("/auto");

    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run_.InstalledGame(), "r990");
    EXPECT_EQ(run_.PackageRanges(), (std::vector<long long>{-1, static_cast<long long>(kCut)}));
    EXPECT_TRUE(HoldsInOrder(run_.RunLogLines(), {"Resuming download at byte 1048576"}));
}

TEST_F(ProxyUpdateTest, AConfigurationScriptNamesTheProxy) {
    test_support::LoopbackHttpServer scripts;
    scripts.Serve("/proxy.pac",
                  test_support::Reply::Document("function FindProxyForURL(url, host) {\n"
                                                "  return 'PROXY " +
                                                SquidOpenProxy() + "';\n}\n"));
    const std::string script = scripts.Url("/proxy.pac");
    // The bypass list comes with a fixed proxy only: a refusing one, which no exchange here needs.
    const InternetOptionsInForce options({.scriptUrl = script,
                                          .proxy = test_support::SquidRefusingProxy(),
                                          .bypass = "<-loopback>"});
    run_.ServePackage(990);

    run_.StartProgram("/auto");

    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run_.InstalledGame(), "r990");
    EXPECT_TRUE(LogsProxies("named by the automatic configuration script " + script));
    EXPECT_TRUE(Proxied("/win32/TRVK-win32-nightly-r990.zip"));
}

TEST_F(ProxyUpdateTest, AProxyThatIsDownIsNamedAndNothingIsInstalled) {
    const std::string down = "127.0.0.1:" + std::to_string(test_support::ClosedLoopbackPort());
    const InternetOptionsInForce options({.proxy = down, .bypass = "<-loopback>"});
    run_.ServePackage(990);

    run_.StartProgram("/auto");
    const Lines error = run_.MeetWindow({.caption = "Error", .button = "OK"});

    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run_.InstalledGame(), "r987");
    EXPECT_FALSE(run_.ServersAsked());
    const std::string named = "Could not connect to the proxy " + down + " (";
    const Lines log = run_.RunLogLines();
    EXPECT_TRUE(std::ranges::any_of(log, [&named](const std::string& line) {
        return line.find(named) != std::string::npos;
    })) << "the run log does not name the proxy";
}

// The squid of the fixture "squid_sign_in" stands between the program and its servers; the store
// holds nothing for it before and after each test.
class ProxySignInUpdateTest : public ProxyUpdateTest {
protected:
    static constexpr const char* kSignIn = "Proxy sign-in";
    static constexpr const char* kPassword = "Qx7-lantern-41";

    ProxySignInUpdateTest() {
        test_support::ForgetProxyCredentials(proxy_);
        run_.ServePackage(990);
    }
    ~ProxySignInUpdateTest() override { test_support::ForgetProxyCredentials(proxy_); }

    // Answers the sign-in window as the user would; what it showed.
    Lines SignIn(const std::string& userName, const std::string& password, bool remember,
                 const std::string& button = "OK") {
        run_.TypeIn(kSignIn, "User name:", userName);
        run_.TypeIn(kSignIn, "Password:", password);
        return run_.MeetWindow(
            {.caption = kSignIn, .button = button, .tick = remember ? "Remember these" : ""});
    }

    // The files below folder (a Windows path of ASCII letters) whose bytes hold text.
    static Lines FilesHolding(const std::string& folder, const std::string& text) {
        Lines holding;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::filesystem::path(folder))) {
            if (entry.is_regular_file() &&
                test_support::ReadFileBytes(entry.path().string()).find(text) !=
                    std::string::npos) {
                holding.push_back(entry.path().string());
            }
        }
        return holding;
    }

    const std::string proxy_ = test_support::SquidBasicProxy();
    const InternetOptionsInForce options_{{.proxy = proxy_, .bypass = "<-loopback>"}};
};

TEST_F(ProxySignInUpdateTest, IsAskedOnceAndRememberedForTheNextRun) {
    run_.StartProgram("/auto");
    run_.TypeIn(kSignIn, "User name:", "keeper");
    run_.TypeIn(kSignIn, "Password:", kPassword);
    // A screen reader reads every text of the window but the password.
    EXPECT_EQ(run_.ReadWindow(kSignIn),
              (Lines{"The proxy " + proxy_ + " asks for a user name and a password.",
                     "User name:", "User name:", "keeper",
                     "Password:", "Password:", "[ ] Remember these", "OK", "Cancel"}));
    run_.MeetWindow({.caption = kSignIn, .button = "OK", .tick = "Remember these"});
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run_.InstalledGame(), "r990");
    const auto kept = platform::ReadStoredCredential("TrolvikAutoUpdate proxy " + proxy_);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->userName, "keeper");

    // Up to date now: the next run reads the documents through the proxy with the kept sign-in,
    // and no window is there to answer.
    run_.StartProgram("/auto");
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_TRUE(HoldsInOrder(run_.RunLogLines(), {"Target Revision: 990"}));

    // "keeper:<password>" in base64, as the Proxy-Authorization header carries it.
    for (const std::string& secret :
         {std::string(kPassword), std::string("a2VlcGVyOlF4Ny1sYW50ZXJuLTQx")}) {
        EXPECT_EQ(FilesHolding(run_.WorkingDirectory(), secret), Lines{});
        EXPECT_EQ(FilesHolding(InstalledProgramDirectory(), secret), Lines{});
    }
}

TEST_F(ProxySignInUpdateTest, AWrongPasswordIsAskedAgain) {
    run_.StartProgram("/auto");
    SignIn("keeper", "wrong", false);
    const Lines again = SignIn("keeper", kPassword, false);
    EXPECT_TRUE(HoldsInOrder(again, {"The proxy " + proxy_ +
                                         " did not accept the user name and password. Enter "
                                         "them again.",
                                     "&User name:", "keeper", "&Password:", "[ ] Remember these"}));
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run_.InstalledGame(), "r990");
    EXPECT_FALSE(platform::ReadStoredCredential("TrolvikAutoUpdate proxy " + proxy_).has_value());
}

TEST_F(ProxySignInUpdateTest, CancelEndsTheRunQuietly) {
    run_.StartProgram("/auto");
    SignIn("keeper", kPassword, true, "Cancel");
    // No error box waits for an answer: the program ends on its own.
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run_.InstalledGame(), "r987");
    EXPECT_FALSE(platform::ReadStoredCredential("TrolvikAutoUpdate proxy " + proxy_).has_value());
}

} // namespace
