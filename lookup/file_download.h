#pragma once

#include "lookup/http_exchange.h"

#include <string>

class TransferProgress;

// Fetches url into localPath. The body streams into a new file beside localPath whose name ends in
// ".zip" (so that the cache cleaner sweeps one left behind by a crash); only when the whole body
// has arrived and been written does that file replace localPath, in one rename. On any failure it
// is removed: localPath is then neither created nor changed. Network errors are EIdException;
// a file that cannot be created or written fails with SystemError naming it. With progress, the
// transfer reports there what has arrived, and ends with TransferCancelled soon after Cancel.
void TransferToFile(const std::string& url, const std::string& localPath,
                    TransferProgress* progress = nullptr,
                    const platform::TcpTimeLimits& limits = kHttpTimeLimits);
