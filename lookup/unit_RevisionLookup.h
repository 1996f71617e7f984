#pragma once

#include "lookup/package_signature.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TransferProgress;

namespace platform {
class StopSignal;
} // namespace platform

// Remote documents over HTTP.

// One GET exchange; returns the body unchanged. Fails with a network error (EIdException), also
// when the body passes kMaxDocumentSize or the exchange outlasts kDocumentTimeLimits, and ends
// with TransferCancelled soon after stop is requested.
std::string GetUrlText(const std::string& url, const platform::StopSignal& stop);

// Fetches a zip package; the body replaces the file localPath only once it has arrived whole and
// is a whole zip archive, and, with a key, once its signature has been fetched and found to be the
// key's signature of its bytes (RequireAcceptableDownload), which is then kept beside it. A
// transfer that breaks is tried again, for the rest of the package where the server allows it, and
// a part that the last attempt leaves is kept beside localPath for the next run, which resumes it
// (TransferToFile). Fails with a network error (DamagedPackageError when the body is no whole zip
// archive, PackageSignatureError when it is not signed with the key), or a file error when
// localPath cannot be written, NotEnoughSpaceError when the package would leave less than 256 MB
// free on its drive (and nothing of it stays there). With progress, reports there what has arrived,
// and ends with TransferCancelled, leaving no file, soon after it is cancelled. With notes, lists
// there what the run log should say of retries and kept parts. With cachedPackages (sound packages
// of other revisions), the package is rebuilt from them and the server's ranges where that pays
// (RebuildFromCache), and downloaded whole where it does not, or where the rebuilt package fails
// its check; a part kept by an earlier run is resumed instead.
void DownloadFile(const std::string& url, const std::string& localPath,
                  TransferProgress* progress = nullptr, std::vector<std::string>* notes = nullptr,
                  const PackageKey& key = {}, std::span<const std::string> cachedPackages = {});

// The number on the first line (every byte before the first line feed) of the document at url.
// With a key, only once the document's signature has been fetched and found to be the key's
// signature of its bytes and not expired (RequireSignedDocument); a document that is not is a
// network error, DocumentSignatureError.
std::int32_t GetRevisionFromUrl(const std::string& url, const platform::StopSignal& stop,
                                const PackageKey& key = {});

// The installed revision.

// The revision of <gameDir>\trolvik.exe by its FileVersion text, or -1. Never fails.
std::int32_t GetLocalRevision(const std::string& gameDir);

// The FileVersion text of the string table 000004b0, or the empty text.
std::string GetFileVersionString(const std::string& fileName);

// Whether pattern matches somewhere in subject; match receives the whole match or the empty text.
bool RegExprMatch(const std::string& pattern, const std::string& subject, std::string& match);
