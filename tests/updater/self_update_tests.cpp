/*
 * Runs the updater's check for a newer version of itself against a loopback HTTP server and
 * compares what the front end was shown with the expected notice. The updater learns the port when
 * the fixture is built, but a server listens there only after ServeDocument, so that call has to
 * come before CheckForNewUpdaterVersion. The served text holds a name, a number and an address,
 * separated by "|". The tests judge the outcome by the requests the server counted, the calls the
 * front end recorded and whether FCheckForSelfUpdates is still on.
 */
#include "tests/support/case_name.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/stand_in_servers.h"
#include "tests/support/working_directory_test.h"
#include "updater/unit_QuitException.h"
#include "updater/unit_Updater.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using test_support::FrontEndCall;
using test_support::LoopbackHttpServer;
using test_support::Reply;

constexpr const char* kDocumentPath = "/trvkau/AUServer/SelfUpdate/";
constexpr const char* kNoticeCaption = "New version of Trolvik Auto Update";

// Takes the name and address as they should appear in the notice, already trimmed and escaped, not
// as the document holds them.
std::string ExpectedMessage(const std::string& name, const std::string& url) {
    return "A new version \"" + name +
           "\" is available. While Trolvik Auto Update 1.1 can update Trolvik nightlies it can "
           "not update itself. So you need to manually download and upgrade to the new "
           "version.\r\n\r\n" +
           url + "\r\n\r\n(hint: the text is selectable so you can copy the URL)";
}

// The updater's web space is a loopback server on a port of the test's own, started when the
// test serves the document; until then nothing listens there.
class SelfUpdateTest : public WorkingDirectoryTest {
protected:
    void ServeDocument(const std::string& body) {
        server_ = std::make_unique<LoopbackHttpServer>(selfPort_);
        server_->Serve(kDocumentPath, Reply::Document(body));
    }

    // Zero can mean that no server was started as well as that a running one was not asked.
    [[nodiscard]] std::size_t Requests() const { return server_ ? server_->Requests().size() : 0; }

    // The notice as the front end must have been shown it, once.
    [[nodiscard]] static std::vector<FrontEndCall> Notice(const std::string& expectedMessage) {
        // The list holds exactly one call, so comparing it with Calls() also fails when the notice
        // is shown twice or anything else is shown.
        return {{FrontEndCall::Kind::NewUpdaterVersion, kNoticeCaption, expectedMessage}};
    }

    // Members are built in the order they are declared: updater_ takes frontEnd_ and selfPort_, so
    // both must stay above it.
    test_support::ScriptedFrontEnd frontEnd_;
    const std::uint16_t selfPort_ = test_support::ClosedLoopbackPort();
    TUpdater updater_{frontEnd_, {}, test_support::LoopbackServerAddresses({.self = selfPort_})};
    std::unique_ptr<LoopbackHttpServer> server_;
};

TEST_F(SelfUpdateTest, SwitchedOffAsksNothingAndShowsNothing) {
    // 4 is higher than the updater's own number 3, so this document would bring up the notice if
    // it were fetched.
    ServeDocument("Trolvik Auto Update 1.2|4|http://example.test/|");
    updater_.FCheckForSelfUpdates = false;

    updater_.CheckForNewUpdaterVersion();

    EXPECT_EQ(Requests(), 0U);
    EXPECT_FALSE(updater_.FCheckForSelfUpdates);
    EXPECT_TRUE(frontEnd_.Calls().empty());
}

struct SilentCase {
    const char* name;
    const char* document; // nullptr: nothing listens on the web space's port
};

// GoogleTest finds this by the type of its argument and uses it to name the case in its messages.
void PrintTo(const SilentCase& silentCase, std::ostream* out) {
    *out << silentCase.name;
}

class SilentSelfUpdateTest : public SelfUpdateTest,
                             public testing::WithParamInterface<SilentCase> {};

// Nothing is shown, nothing leaves the method and the check stays on.
TEST_P(SilentSelfUpdateTest, ShowsNothing) {
    if (GetParam().document != nullptr) {
        ServeDocument(GetParam().document);
    }

    // In the unreachable case the failed connection has to be dealt with inside this call, as an
    // exception would fail the test.
    updater_.CheckForNewUpdaterVersion();

    EXPECT_TRUE(updater_.FCheckForSelfUpdates);
    // One request shows that the document was fetched and then turned down, not that the check was
    // skipped.
    EXPECT_EQ(Requests(), GetParam().document != nullptr ? 1U : 0U);
    EXPECT_TRUE(frontEnd_.Calls().empty());
}

// The updater's own number is 3, so 3 and 2 are not newer. The other documents carry a 4 but are
// malformed: the number must not have a space or line break after it, and a second separator must
// follow it.
INSTANTIATE_TEST_SUITE_P(
    Documents, SilentSelfUpdateTest,
    testing::Values(SilentCase{"OwnNumber", "Trolvik Auto Update 1.1|3|http://example.test/|"},
                    SilentCase{"LowerNumber", "Trolvik Auto Update 1.0|2|http://example.test/|"},
                    SilentCase{"TrailingSpaceAfterTheNumber", "Next|4 |http://example.test/|"},
                    SilentCase{"LineBreakBeforeTheSeparator", "Next|4\r\n|http://example.test/|"},
                    SilentCase{"OneSeparator", "Next|4"},
                    SilentCase{"WebSpaceUnreachable", nullptr}),
    test_support::CaseName());

TEST_F(SelfUpdateTest, HigherNumberShowsTheTrimmedNameAndAddressAndOkUntickedGoesOn) {
    // Blanks, tabs and line breaks around the name and address are trimmed, and whatever follows
    // the third separator is ignored.
    ServeDocument(" \tTrolvik Auto Update 1.2\r\n|4| http://example.test/get \r\n|ignored");

    EXPECT_NO_THROW(updater_.CheckForNewUpdaterVersion());

    EXPECT_EQ(frontEnd_.Calls(),
              Notice(ExpectedMessage("Trolvik Auto Update 1.2", "http://example.test/get")));
    EXPECT_TRUE(updater_.FCheckForSelfUpdates);
}

TEST_F(SelfUpdateTest, TwoSeparatorsLeaveTheAddressLineEmpty) {
    // The second separator makes the difference from the silent "Next|4": the address is present
    // but empty, so the notice is still shown.
    ServeDocument("Trolvik Auto Update 1.2|4|");

    updater_.CheckForNewUpdaterVersion();

    EXPECT_EQ(frontEnd_.Calls(), Notice(ExpectedMessage("Trolvik Auto Update 1.2", "")));
}

// A line break inside a field would pass for one of the notice's own lines.
TEST_F(SelfUpdateTest, ControlCharactersInsideTheFieldsAreWrittenOut) {
    ServeDocument("Trolvik Auto Update 1.2\r\n\r\nUnzip failed|4|http://example.test/get\rx|");

    updater_.CheckForNewUpdaterVersion();

    // The doubled backslashes stand for visible text: a carriage return inside a field becomes a
    // backslash and the letter r.
    EXPECT_EQ(frontEnd_.Calls(),
              Notice(ExpectedMessage("Trolvik Auto Update 1.2\\r\\n\\r\\nUnzip failed",
                                     "http://example.test/get\\rx")));
}

TEST_F(SelfUpdateTest, OkWithTheBoxTickedSwitchesTheCheckOff) {
    ServeDocument("Next|4|http://example.test/|");
    frontEnd_.tickCheckBox = true;

    EXPECT_NO_THROW(updater_.CheckForNewUpdaterVersion());

    EXPECT_EQ(frontEnd_.Calls(), Notice(ExpectedMessage("Next", "http://example.test/")));
    EXPECT_FALSE(updater_.FCheckForSelfUpdates);
}

TEST_F(SelfUpdateTest, QuitWithTheBoxTickedSwitchesTheCheckOffAndQuits) {
    ServeDocument("Next|4|http://example.test/|");
    frontEnd_.tickCheckBox = true;
    frontEnd_.chooseQuit = true;

    try {
        updater_.CheckForNewUpdaterVersion();
        // Reached only when nothing was thrown. ADD_FAILURE does not end the test, so the checks
        // below still run.
        ADD_FAILURE() << "no EQuitException";
    } catch (const EQuitException& quit) {
        EXPECT_EQ(quit.Message(), "User requested the program to quit because there is a newer "
                                  "version of the program available.");
    }

    EXPECT_EQ(frontEnd_.Calls(), Notice(ExpectedMessage("Next", "http://example.test/")));
    // The tick has to take effect before the exception leaves the method, or quitting would lose
    // it.
    EXPECT_FALSE(updater_.FCheckForSelfUpdates);
}

} // namespace
