#pragma once

#include "lookup/server_addresses.h"
#include "updater/unit_Updater.h"

#include <string>

// The revision document of the source: "/devs/rev" on the nightly-build server of servers for the
// latest nightly, "/rev" on their community public server. "Unknown Revision Source" for any other
// value.
[[nodiscard]] std::string RevisionDocumentUrl(const ServerAddresses& servers,
                                              TRevisionSource source);

// The source's display name; "Unknown Revision Source" for any other value.
[[nodiscard]] std::string GetRevisionSourceName(TRevisionSource source);
