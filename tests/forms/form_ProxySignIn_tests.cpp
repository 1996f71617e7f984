/*
 * Drives the modal proxy sign-in window as a user would and checks what its caller gets back. Each
 * test first gives a WindowScript a handler for the window's caption and then calls Ask, which
 * returns only once that handler, or something it started, has closed the window. The order
 * matters, since nothing after Ask could still answer the window. The last test closes it from a
 * separate driver process instead.
 */
#include "forms/form_ProxySignIn.h"
#include "tests/support/process.h"
#include "tests/support/window_script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

namespace {

using test_support::Key;
using test_support::Window;
using test_support::WindowScript;

// The driver commands in the last test spell this caption out again, so the two must change
// together.
constexpr const char* kCaption = "Proxy sign-in";

// Holds the returned result beside the three values passed by reference, so that one comparison
// covers the whole outcome.
struct Answer {
    bool result = false;
    std::string userName;
    std::string password;
    bool remember = false;

    bool operator==(const Answer&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Answer.
// A failure then prints, for example, "OK troll / second".
void PrintTo(const Answer& answer, std::ostream* out) {
    *out << (answer.result ? "OK " : "Cancel ") << answer.userName << " / " << answer.password
         << (answer.remember ? " remembered" : "");
}

Answer Ask(bool refused, std::string userName) {
    // The user name goes in as well as out: what is given here is what the window starts with.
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
        // UTF-8 bytes outside ASCII, to be returned unchanged. A hex escape runs on over every hex
        // digit after it; the "l" here and the "s" below end it.
        window.EnterText("UserNameEdit", "Tr\xc3\xb8ll");
        window.EnterText("PasswordEdit", "p\xc3\xa4ss word");
        window.PressAccessKey('r');
        window.Then([](Window& entered) {
            EXPECT_TRUE(entered.Control("RememberCB").checked);
            // The field's caption stays empty although text was entered, while the answer below
            // still carries the password.
            EXPECT_EQ(entered.Control("PasswordEdit").caption, "");
            entered.PressKey(Key::Enter);
        });
    });
    EXPECT_EQ(Ask(false, ""), (Answer{.result = true,
                                      .userName = "Tr\xc3\xb8ll",
                                      .password = "p\xc3\xa4ss word",
                                      .remember = true}));
}

TEST(ProxySignInForm, AfterARefusalTheKnownUserNameIsShownAndThePasswordAskedFor) {
    WindowScript script;
    script.Expect(kCaption, [](Window& window) {
        EXPECT_EQ(window.Control("MessageLbl").caption,
                  "The proxy 10.0.0.8:3128 did not accept the user name and password. Enter them "
                  "again.");
        EXPECT_EQ(window.Control("UserNameEdit").caption, "troll");
        // After a refusal the focus starts on the password, not on the user name as in a first
        // request.
        EXPECT_EQ(window.FocusedControl(), "PasswordEdit");
        window.EnterText("PasswordEdit", "second");
        window.Click("OkButton");
    });
    EXPECT_EQ(
        Ask(true, "troll"),
        (Answer{.result = true, .userName = "troll", .password = "second", .remember = false}));
}

TEST(ProxySignInForm, AccessKeysReachTheFields) {
    WindowScript script;
    script.Expect(kCaption, [](Window& window) {
        // The password comes first because the focus starts on the user name, where pressing "u"
        // at once would prove nothing.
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
            // Text is entered so that the empty password below shows it was dropped, not merely
            // never typed.
            window.EnterText("PasswordEdit", "typed");
            // Compared as a std::string, since comparing two char pointers would compare
            // addresses.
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

// What a screen reader reads from outside the program, through the window driver: every text the
// window shows, the fields named by their labels, and nothing of the password typed.
TEST(ProxySignInForm, ScreenReadersReadEveryTextButThePassword) {
    const std::string driver = test_support::WindowsPathOfHostPath(TRVKAU_WINDOW_DRIVER_FILE);
    const auto runDriver = [&driver](const std::string& arguments) {
        return test_support::RunProcessCapturingOutput(driver, "\"" + driver + "\" " + arguments,
                                                       ".", 30000);
    };
    // Written by the reader thread and read here only after the join, so it needs no lock.
    std::string read;
    std::thread reader;
    WindowScript script(std::chrono::seconds(30));
    script.Expect(kCaption, [&](Window& window) {
        window.EnterText("PasswordEdit", "secret");
        // The driver waits for answers of this thread, which must go on running the window.
        reader = std::thread([&] {
            // The reading must come first: the Cancel press that follows closes the window and
            // lets Ask return.
            read = runDriver("read \"Proxy sign-in\" 10").output;
            static_cast<void>(runDriver("press \"Proxy sign-in\" Cancel 10"));
        });
    });
    EXPECT_FALSE(Ask(false, "troll").result);
    // If the window never appeared, no thread was started and join would throw. A started one must
    // be joined, as destroying a joinable thread ends the program.
    if (reader.joinable()) {
        reader.join();
    }
    // Each field is read by the name of its label, then its value: none for the password.
    EXPECT_EQ(read, "[Proxy sign-in]\r\n"
                    "  The proxy 10.0.0.8:3128 asks for a user name and a password.\r\n"
                    "  User name:\r\n"
                    "  User name:\r\n"
                    "  troll\r\n"
                    "  Password:\r\n"
                    "  Password:\r\n"
                    "  [ ] Remember these\r\n"
                    "  OK\r\n"
                    "  Cancel\r\n");
}
