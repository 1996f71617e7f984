#include "forms/form_ProxySignIn.h"
#include "tests/support/window_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::Key;
using test_support::Window;
using test_support::WindowScript;

constexpr const char* kCaption = "Proxy sign-in";

struct Answer {
    bool result = false;
    std::string userName;
    std::string password;
    bool remember = false;
};

Answer Ask(bool refused, std::string userName) {
    Answer answer{
        .result = false, .userName = std::move(userName), .password = "", .remember = false};
    answer.result = TProxySignInForm::AskProxyCredentials("10.0.0.8:3128", refused, answer.userName,
                                                          answer.password, answer.remember);
    return answer;
}

TEST(ProxySignInForm, GivesTheUserNameThePasswordAndTheBoxWithoutShowingThePassword) {
    WindowScript script;
    script.Expect(kCaption, [](Window& window) {
        EXPECT_EQ(window.Control("MessageLbl").caption,
                  "The proxy 10.0.0.8:3128 asks for a user name and a password.");
        EXPECT_EQ(window.FocusedControl(), "UserNameEdit");
        window.EnterText("UserNameEdit", "Tr\xc3\xb8ll");
        window.EnterText("PasswordEdit", "p\xc3\xa4ss word");
        window.PressAccessKey('r');
        window.Then([](Window& entered) {
            EXPECT_TRUE(entered.Control("RememberCB").checked);
            EXPECT_EQ(entered.Control("PasswordEdit").caption, "");
            entered.PressKey(Key::Enter);
        });
    });
    const Answer answer = Ask(false, "");
    EXPECT_TRUE(answer.result);
    EXPECT_EQ(answer.userName, "Tr\xc3\xb8ll");
    EXPECT_EQ(answer.password, "p\xc3\xa4ss word");
    EXPECT_TRUE(answer.remember);
}

TEST(ProxySignInForm, AfterARefusalTheKnownUserNameIsShownAndThePasswordAskedFor) {
    WindowScript script;
    script.Expect(kCaption, [](Window& window) {
        EXPECT_EQ(window.Control("MessageLbl").caption,
                  "The proxy 10.0.0.8:3128 did not accept the user name and password. Enter them "
                  "again.");
        EXPECT_EQ(window.Control("UserNameEdit").caption, "troll");
        EXPECT_EQ(window.FocusedControl(), "PasswordEdit");
        window.EnterText("PasswordEdit", "second");
        window.Click("OkButton");
    });
    const Answer answer = Ask(true, "troll");
    EXPECT_TRUE(answer.result);
    EXPECT_EQ(answer.userName, "troll");
    EXPECT_EQ(answer.password, "second");
    EXPECT_FALSE(answer.remember);
}

TEST(ProxySignInForm, AccessKeysReachTheFields) {
    WindowScript script;
    script.Expect(kCaption, [](Window& window) {
        window.PressAccessKey('p');
        window.Then([](Window& onPassword) {
            EXPECT_EQ(onPassword.FocusedControl(), "PasswordEdit");
            onPassword.PressAccessKey('u');
            onPassword.Then([](Window& onUserName) {
                EXPECT_EQ(onUserName.FocusedControl(), "UserNameEdit");
                onUserName.PressKey(Key::Escape);
            });
        });
    });
    EXPECT_FALSE(Ask(false, "").result);
}

TEST(ProxySignInForm, CancelAndClosingGiveNothing) {
    for (const char* way : {"CancelButton", "close box"}) {
        WindowScript script;
        script.Expect(kCaption, [way](Window& window) {
            window.EnterText("PasswordEdit", "typed");
            if (std::string(way) == "close box") {
                window.Dismiss();
            } else {
                window.Click(way);
            }
        });
        const Answer answer = Ask(false, "");
        EXPECT_FALSE(answer.result) << way;
        EXPECT_EQ(answer.password, "") << way;
    }
}

} // namespace
