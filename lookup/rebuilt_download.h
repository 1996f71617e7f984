#pragma once

#include "lookup/file_download.h"

#include <span>
#include <string>

// Makes the package at address in localPath from packages of other revisions already on disk
// (cachedPackages, sound ones) and the bytes of it that only the server has: a request for the
// package's end (Range: bytes=-N) gives its central directory and its validator, PlanDelta decides
// what is copied and what fetched, and the planned ranges are fetched, each request naming the
// validator in If-Range. The package is written into a part file beside localPath strictly in
// order, and replaces localPath once it has passed RebuiltHeadersDefect and options.check.
// Returns false, having noted why and leaving nothing of the package, when it is to be downloaded
// whole instead: no cached package can be read, the server serves no ranges, names no validator or
// has changed the package meanwhile (If-Range answered with 200), the plan would fetch too much,
// or the rebuilt package fails a check (DamagedPackageError, PackageSignatureError). A request that
// breaks is tried again after each of options.retryWaits for what is still missing; when they run
// out, the error passes and nothing of the package stays (no part is kept for a later run).
// Drive room, progress and Cancel as in TransferToFile; progress counts the server's bytes, with
// those of the cache as already here.
[[nodiscard]] bool RebuildFromCache(const HttpAddress& address, const std::string& localPath,
                                    std::span<const std::string> cachedPackages,
                                    TransferProgress* progress, const DownloadOptions& options,
                                    DownloadNotes* notes);
