#include "platform/win32/name_lookup.h"

#include "platform/text_rules.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/tcp_connect.h"

#include <algorithm>
#include <memory>

#include <process.h>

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

unsigned __stdcall RunLookup(void* argument) {
    const std::unique_ptr<std::shared_ptr<Lookup>> share(
        static_cast<std::shared_ptr<Lookup>*>(argument));
    Lookup& lookup = **share;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    lookup.code = getaddrinfo(lookup.host.c_str(), lookup.service.c_str(), &hints, &lookup.list);
    SetEvent(lookup.answered.get());
    return 0;
}

// Starts the lookup on a thread that nobody waits for: its handle goes at once.
void StartLookup(const std::shared_ptr<Lookup>& lookup) {
    if (!lookup->answered) {
        ThrowTcpError("Cannot look up the host name \"" + lookup->host + "\"",
                      static_cast<int>(GetLastError()));
    }
    auto share = std::make_unique<std::shared_ptr<Lookup>>(lookup);
    const auto thread = _beginthreadex(nullptr, 0, &RunLookup, share.get(), 0, nullptr);
    if (thread == 0) {
        ThrowTcpError("Cannot look up the host name \"" + lookup->host + "\"",
                      static_cast<int>(GetLastError()));
    }
    static_cast<void>(share.release()); // the thread's share now
    const UniqueKernelHandle unjoined(reinterpret_cast<HANDLE>(thread));
}

} // namespace

ResolvedAddresses LookUpHost(const std::string& host, std::uint16_t port,
                             std::chrono::milliseconds limit, const StopSignal* stop) {
    const auto lookup = std::make_shared<Lookup>(host, port);
    StartLookup(lookup);
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        if (stop != nullptr && stop->Requested()) {
            throw TcpStopped("The transfer was stopped");
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            throw TcpTimeout("Looking up the host name \"" + host + "\" took longer than " +
                             text::FromDuration(limit));
        }
        Clock::duration wait = deadline - now;
        if (stop != nullptr) {
            wait = std::min<Clock::duration>(wait, kStopPollInterval);
        }
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        if (WaitForSingleObject(lookup->answered.get(), static_cast<DWORD>(milliseconds)) ==
            WAIT_OBJECT_0) {
            break;
        }
    }
    if (lookup->code != 0) {
        ThrowTcpError("Cannot resolve the host name \"" + host + "\"", lookup->code);
    }
    return ResolvedAddresses(std::exchange(lookup->list, nullptr));
}

} // namespace platform::win32
