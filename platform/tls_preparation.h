#pragma once

#include "platform/worker_thread.h"

namespace platform {

// Prepares, on threads of their own, what every TLS connection of the program shares: the TLS
// provider with the one client credential, and the system's trusted roots with the chain engine.
// Under Wine reading the roots alone takes a few hundred milliseconds, once per process; started
// with the program, it overlaps everything before the first https exchange, which then waits only
// for what is not ready yet. Errors are dropped: the exchange that needs the part that failed
// meets the error again and reports it. The threads are waited for when the returned object goes.
[[nodiscard]] WorkerThread PrepareTlsInBackground();

} // namespace platform
