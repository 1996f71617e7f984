/*
 * Looks revision sources up in the kRevisionSources table and builds names and document addresses
 * from the row found.
 */
#include "updater/revision_source.h"

#include "platform/exception.h"

#include <algorithm>

const RevisionSourceRow& RevisionSourceOf(TRevisionSource source) {
    const auto* const row = std::ranges::find(kRevisionSources, source, &RevisionSourceRow::source);
    // An enum variable can hold a value that no row has, so the end must be ruled out before the
    // row is used.
    if (row == kRevisionSources.end()) {
        throw Exception("Unknown Revision Source");
    }
    return *row;
}

namespace {

const std::string& ServerAddress(const ServerAddresses& servers, SourceServer server) {
    return server == SourceServer::Nightly ? servers.nightly : servers.publicServer;
}

} // namespace

std::string RevisionDocumentUrl(const ServerAddresses& servers, TRevisionSource source) {
    const RevisionSourceRow& row = RevisionSourceOf(source);
    // The document paths begin with a slash, so none is added.
    return ServerAddress(servers, row.server) + std::string(row.documentPath);
}

std::string GetRevisionSourceName(TRevisionSource source) {
    return std::string(RevisionSourceOf(source).name);
}
