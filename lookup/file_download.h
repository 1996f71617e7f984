#pragma once

#include "lookup/drive_room.h"
#include "lookup/http_exchange.h"
#include "lookup/part_file.h"
#include "platform/output_file.h"

#include <chrono>
#include <string>
#include <vector>

class TransferProgress;

// How a package download goes about its work; the program's own rules unless a test says
// otherwise.
struct DownloadOptions {
    platform::TcpTimeLimits limits = kPackageTimeLimits;
    // The wait before each retry of a transfer that broke: as many retries as waits.
    std::vector<std::chrono::milliseconds> retryWaits{
        std::chrono::seconds(1), std::chrono::seconds(2), std::chrono::seconds(4)};
    FinishedFileCheck check{};
    PartFileMaker makePartFile = platform::CreateUniqueFile;
    // The room of the drive the package goes to, and what the download leaves free there.
    FreeSpaceReader freeSpace = platform::FreeSpaceOf;
    std::uint64_t reserve = kDownloadReserve;
};

// What a download has to tell the run log, in the order it happened: retries, resumptions, parts
// kept for a later run or given up.
using DownloadNotes = std::vector<std::string>;

// Fetches address into localPath. The body streams into a part file beside localPath (PartFile);
// only when the whole body has arrived and been written, and passed options.check, does that file
// replace localPath, in one rename. A transfer that breaks after bytes of the body came is tried
// again after each of options.retryWaits: for the rest only (Range and If-Range) when the first
// answer gave a validator and a length, else from the start. When the last attempt fails, a part
// that can be resumed stays for the next download of address (its record names it by UrlOf) into
// localPath, which asks for the rest
// of it; on every other failure the part goes, and localPath is neither created nor changed.
// A package that would leave less than options.reserve free on the drive of localPath, by the
// length announced or by the bytes that keep coming, ends with NotEnoughSpaceError before the
// drive's free space falls under it, and nothing of it stays. Network errors are EIdException; a
// file that cannot be created or written fails with SystemError naming it; an error of check passes
// unchanged. With progress, the transfer reports there what has arrived and when it waits to try
// again, and ends with TransferCancelled, leaving nothing on disk, soon after Cancel. With notes,
// it lists there what the run log should say.
void TransferToFile(const HttpAddress& address, const std::string& localPath,
                    TransferProgress* progress = nullptr, const DownloadOptions& options = {},
                    DownloadNotes* notes = nullptr);
