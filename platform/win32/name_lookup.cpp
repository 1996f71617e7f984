#include "platform/win32/name_lookup.h"

#include "platform/text_rules.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/tcp_connect.h"
#include "platform/win32/unjoined_thread.h"

#include <memory>

namespace platform::win32 {

namespace {

using Clock = std::chrono::steady_clock;

// One lookup, shared by the thread that makes it and the connection that waits for its answer.
// Whichever lets go of it last frees it, so a lookup that the connection stopped waiting for ends
// without touching anything of the connection's.
struct Lookup {
    Lookup(std::string name, std::uint16_t port)
        : host(std::move(name)), service(std::to_string(port)),
          answered(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;
    Lookup(Lookup&&) = delete;
    Lookup& operator=(Lookup&&) = delete;
    ~Lookup() {
        if (list != nullptr) {
            freeaddrinfo(list);
        }
    }

    const std::string host;
    const std::string service;
    const UniqueKernelHandle answered; // set once code and list hold the resolver's answer
    int code = 0;
    addrinfo* list = nullptr;
};

void RunLookup(Lookup& lookup) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    lookup.code = getaddrinfo(lookup.host.c_str(), lookup.service.c_str(), &hints, &lookup.list);
    SetEvent(lookup.answered.get());
}

} // namespace

ResolvedAddresses LookUpHost(const std::string& host, std::uint16_t port,
                             std::chrono::milliseconds limit, const StopSignal& stop) {
    const auto lookup = std::make_shared<Lookup>(host, port);
    if (!lookup->answered || !StartUnjoinedThread([lookup] { RunLookup(*lookup); })) {
        ThrowTcpError("Cannot look up the host name \"" + host + "\"",
                      static_cast<int>(GetLastError()));
    }
    if (!AwaitAnswer(lookup->answered.get(), Clock::now() + limit, stop)) {
        throw TcpTimeout("Looking up the host name \"" + host + "\" took longer than " +
                         text::FromDuration(limit));
    }
    if (lookup->code != 0) {
        ThrowTcpError("Cannot resolve the host name \"" + host + "\"", lookup->code);
    }
    return ResolvedAddresses(std::exchange(lookup->list, nullptr));
}

} // namespace platform::win32
