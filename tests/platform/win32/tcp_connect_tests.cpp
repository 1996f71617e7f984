// Connecting to a host with several addresses, some of which never answer or refuse: each address
// gets a connect time of its own, so a dead first one (a broken IPv6 route) leaves the others time.
#include "platform/win32/tcp_connect.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/never_stopped.h"
#include "tests/support/unanswering_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

namespace {

using namespace std::chrono_literals;

enum class Peer { Dead, Refusing, Answering };
enum class Outcome { Connected, TimedOut, Refused };

// One row of the table below: the peers in the order they are tried, the overall time limit and
// how the attempt must end. Rows with a total of 0ms expect no overall limit to cut in.
struct ConnectCase {
    const char* name;
    std::vector<Peer> addresses;
    std::chrono::milliseconds total;
    Outcome outcome;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its
// messages.
void PrintTo(const ConnectCase& c, std::ostream* out) {
    *out << c.name;
}

class ConnectToFirstTest : public testing::TestWithParam<ConnectCase> {
protected:
    // The name resolution's answer: 127.0.0.1 with the port of each peer, in order.
    const addrinfo* Resolved(const std::vector<Peer>& peers) {
        // All socket addresses are stored before an entry points at one. The vector moves its
        // elements as it grows, so pointers taken within this loop could dangle.
        for (const Peer peer : peers) {
            sockaddr_in& address = socketAddresses_.emplace_back();
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(PortOf(peer));
        }
        for (sockaddr_in& address : socketAddresses_) {
            addrinfo& entry = list_.emplace_back();
            entry.ai_family = AF_INET;
            entry.ai_socktype = SOCK_STREAM;
            entry.ai_protocol = IPPROTO_TCP;
            entry.ai_addrlen = sizeof address;
            entry.ai_addr = reinterpret_cast<sockaddr*>(&address);
        }
        // Linking waits until list_ has its final size, for the same reason. The last entry keeps
        // the null ai_next of its value initialisation, which ends the list.
        for (std::size_t i = 1; i < list_.size(); ++i) {
            list_[i - 1].ai_next = &list_[i];
        }
        // The result points into the fixture's own vectors, so it lives as long as the fixture. A
        // second call would append to them, hence one call for each test.
        return list_.data();
    }

private:
    [[nodiscard]] std::uint16_t PortOf(Peer peer) const {
        switch (peer) {
        case Peer::Dead:
            return dead_.Port();
        case Peer::Refusing:
            return refusing_;
        case Peer::Answering:
            return answering_.Port();
        }
        return 0;
    }

    test_support::UnansweringLoopbackPort dead_;
    std::uint16_t refusing_ = test_support::ClosedLoopbackPort();
    // No reply is set up for this server: a listening socket is enough for a connect to succeed.
    test_support::LoopbackHttpServer answering_;
    std::vector<sockaddr_in> socketAddresses_;
    std::vector<addrinfo> list_;
};

TEST_P(ConnectToFirstTest, TriesEachAddressWithATimeOfItsOwn) {
    const ConnectCase& c = GetParam();
    // The 700ms are for each address. With two dead ones ahead of the answering one, about 1400ms
    // pass before the connect that succeeds.
    const platform::TcpTimeLimits limits{700ms, 1s, c.total};
    // Stays Connected unless a handler below changes it, so a return and a throw meet in the same
    // comparison at the end.
    Outcome outcome = Outcome::Connected;
    try {
        EXPECT_NE(platform::win32::ConnectToFirst(Resolved(c.addresses), "host:80", limits,
                                                  test_support::kNeverStopped),
                  nullptr);
    } catch (const platform::TcpTimeout& timeout) {
        EXPECT_EQ(timeout.Message(), "Connecting to host:80 timed out");
        outcome = Outcome::TimedOut;
    } catch (const platform::TcpError& error) {
        // Only the start is compared, and the actual message is printed if it differs.
        EXPECT_TRUE(error.Message().starts_with("Cannot connect to host:80: ")) << error.Message();
        outcome = Outcome::Refused;
    }
    EXPECT_EQ(outcome, c.outcome);
}

// In the last row the total of 500ms runs out before the 700ms of the dead address, so the
// answering one gets no chance. With a dead address before a refusing one, the refusal is reported
// and not the earlier timeout.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ConnectToFirstTest,
    testing::Values(
        ConnectCase{"DeadFirstAddressLeavesTimeForTheNext",
                    {Peer::Dead, Peer::Answering},
                    0ms,
                    Outcome::Connected},
        ConnectCase{"EveryDeadAddressHasATimeOfItsOwn",
                    {Peer::Dead, Peer::Dead, Peer::Answering},
                    0ms,
                    Outcome::Connected},
        ConnectCase{
            "RefusingFirstAddress", {Peer::Refusing, Peer::Answering}, 0ms, Outcome::Connected},
        ConnectCase{"AllDead", {Peer::Dead, Peer::Dead}, 0ms, Outcome::TimedOut},
        ConnectCase{
            "LastAddressTriedDecidesTheError", {Peer::Dead, Peer::Refusing}, 0ms, Outcome::Refused},
        ConnectCase{
            "TotalTimeEndsTheAttempts", {Peer::Dead, Peer::Answering}, 500ms, Outcome::TimedOut}),
    test_support::CaseName());

} // namespace
