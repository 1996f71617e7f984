#include "updater/revision_source.h"

#include "lookup/server_addresses.h"
#include "platform/exception.h"

#include <algorithm>

const RevisionSourceRow& RevisionSourceOf(TRevisionSource source) {
    const auto* const row = std::ranges::find(kRevisionSources, source, &RevisionSourceRow::source);
    if (row == kRevisionSources.end()) {
        throw Exception("Unknown Revision Source");
    }
    return *row;
}

std::string_view ServerAddress(SourceServer server) {
    return server == SourceServer::Nightly ? server_addresses::kNightlyServer
                                           : server_addresses::kPublicServer;
}

std::string RevisionDocumentUrl(TRevisionSource source) {
    const RevisionSourceRow& row = RevisionSourceOf(source);
    return std::string(ServerAddress(row.server)) + std::string(row.documentPath);
}

std::string GetRevisionSourceName(TRevisionSource source) {
    return std::string(RevisionSourceOf(source).name);
}
