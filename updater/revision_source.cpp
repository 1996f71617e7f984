#include "updater/revision_source.h"

#include "platform/exception.h"

std::string RevisionDocumentUrl(const ServerAddresses& servers, TRevisionSource source) {
    switch (source) {
    case rsLastNightly:
        return servers.nightly + "/devs/rev";
    case rsCoopPublicServer:
        return servers.publicServer + "/rev";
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
