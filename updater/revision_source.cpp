/*
 * Maps a revision source to its document address and its display name. Neither switch has a
 * default, so a value outside the two enumerators, which a cast can produce, falls out to the
 * throw.
 */
#include "updater/revision_source.h"

#include "lookup/server_addresses.h"
#include "platform/exception.h"

std::string RevisionDocumentUrl(TRevisionSource source) {
    switch (source) {
    case rsLastNightly:
        return std::string(server_addresses::kNightlyServer) + "/devs/rev";
    case rsCoopPublicServer:
        return std::string(server_addresses::kPublicServer) + "/rev";
    }
    throw Exception("Unknown Revision Source");
}

std::string GetRevisionSourceName(TRevisionSource source) {
    switch (source) {
    case rsLastNightly:
        return "Last Nightly";
    case rsCoopPublicServer:
        return "#ruzazizaraz - Public Server";
    }
    throw Exception("Unknown Revision Source");
}
