#include "lookup/remote_documents.h"

#include "lookup/document_sink.h"
#include "lookup/file_download.h"
#include "lookup/http_exchange.h"
#include "lookup/package_policy.h"
#include "lookup/part_file.h"
#include "lookup/proxy_routes.h"
#include "lookup/rebuilt_download.h"
#include "lookup/revision_document.h"
#include "lookup/signed_document.h"
#include "lookup/transfer_progress.h"
#include "lookup/unit_RevisionLookup.h"
#include "lookup/wall_clock.h"
#include "lookup/website_address.h"
#include "platform/files.h"

#include <exception>

std::string GetUrlText(const std::string& url, const platform::StopSignal& stop) {
    DocumentSink sink(url);
    PerformHttpGet(ParseHttpAddress(url), sink, kDocumentTimeLimits, stop);
    return sink.TakeText();
}

void DownloadFile(const std::string& url, const std::string& localPath, TransferProgress* progress,
                  std::vector<std::string>* notes, const PackageKey& key,
                  std::span<const std::string> cachedPackages) {
    // The address is read once, for every exchange of the download.
    const HttpAddress address = ParseHttpAddress(url);
    // A captive portal's page or a body cut short is never kept under the package's name, where
    // every later run would take it for the package; nor is a package the publisher did not sign.
    const auto check = [&](const std::string& partPath) {
        RequireAcceptableDownload(key, address, partPath, localPath, StopOf(progress));
    };
    // The proxy to the server, if one is new to the run, is named before what the download met.
    const auto noteProxies = [notes] {
        if (notes != nullptr) {
            const std::vector<std::string> proxies = TakeProxyNotes();
            notes->insert(notes->begin(), proxies.begin(), proxies.end());
        }
    };
    const DownloadOptions options{.check = check};
    try {
        // A part kept by an earlier run is worth more than a plan: it is resumed.
        if (!cachedPackages.empty() && platform::FileExists(KeptPartRecordPath(localPath))) {
            if (notes != nullptr) {
                notes->emplace_back("Downloading the whole package instead of rebuilding it: a "
                                    "part of it is kept from an earlier run");
            }
        } else if (!cachedPackages.empty() &&
                   RebuildFromCache(address, localPath, cachedPackages, progress, options, notes)) {
            noteProxies();
            return;
        }
        TransferToFile(address, localPath, progress, options, notes);
    } catch (...) {
        noteProxies();
        throw;
    }
    noteProxies();
}

std::int32_t GetRevisionFromUrl(const std::string& url, const platform::StopSignal& stop,
                                const PackageKey& key) {
    const std::string document = GetUrlText(url, stop);
    if (!key.Empty()) {
        RequireSignedDocument(key, url, document, SecondsSince1970(), stop);
    }
    return RevisionFromDocument(document);
}

SelfUpdateInfo FetchSelfUpdateInfo(std::string_view serverBase, const platform::StopSignal& stop) {
    return SplitSelfUpdateDocument(
        GetUrlText(std::string(serverBase) + std::string(kSelfUpdatePath), stop));
}

std::string FetchWebsiteAddress(std::string_view serverBase, std::string_view defaultAddress,
                                const platform::StopSignal& stop) {
    std::string body;
    try {
        body = GetUrlText(std::string(serverBase) + std::string(kWebsitePath), stop);
    } catch (const std::exception&) {
        // An unreachable web space, or a stop, leaves the default address.
    }
    return WebsiteAddress(body, defaultAddress);
}
