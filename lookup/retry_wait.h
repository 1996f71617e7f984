#pragma once

#include "lookup/transfer_progress.h"

#include <chrono>
#include <cstddef>

// Waits before retry (1 for the first) of retries that a transfer broken by reason may make, and
// shows the wait in progress meanwhile; ends at once with TransferCancelled on its Cancel.
void WaitBeforeRetry(TransferProgress* progress, Interruption reason,
                     std::chrono::milliseconds wait, std::size_t retry, std::size_t retries);
