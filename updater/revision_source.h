#pragma once

#include "updater/unit_Updater.h"

#include <string>

// The revision document of the source: "/devs/rev" on the nightly-build server for the latest
// nightly, "/rev" on the community public server. "Unknown Revision Source" for any other value.
[[nodiscard]] std::string RevisionDocumentUrl(TRevisionSource source);

// The source's display name; "Unknown Revision Source" for any other value.
[[nodiscard]] std::string GetRevisionSourceName(TRevisionSource source);
