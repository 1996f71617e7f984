#pragma once

#include "lookup/http_exchange.h"
#include "platform/output_file.h"

#include <functional>
#include <memory>
#include <string>

class TransferProgress;

// Refuses a finished download, by throwing, before it takes the place of the target; it is given
// the path of the finished part file.
using FinishedFileCheck = std::function<void(const std::string& partPath)>;

// Creates the part file a download streams into: on disk in the program; a test hands a stand-in
// that fails its writes, as a full disk does.
using PartFileMaker =
    std::function<std::unique_ptr<platform::OutputFile>(const std::string&, const std::string&)>;

// Fetches url into localPath. The body streams into a new file beside localPath whose name ends in
// ".zip" (so that the cache cleaner sweeps one left behind by a crash); only when the whole body
// has arrived and been written, and passed check when one is given, does that file replace
// localPath, in one rename. On any failure it is removed: localPath is then neither created nor
// changed. Network errors are EIdException; a file that cannot be created or written fails with
// SystemError naming it; an error of check passes unchanged. With progress, the transfer reports
// there what has arrived, and ends with TransferCancelled soon after Cancel.
void TransferToFile(const std::string& url, const std::string& localPath,
                    TransferProgress* progress = nullptr,
                    const platform::TcpTimeLimits& limits = kHttpTimeLimits,
                    const FinishedFileCheck& check = {},
                    const PartFileMaker& makePartFile = platform::CreateUniqueFile);
