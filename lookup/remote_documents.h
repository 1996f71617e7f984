#pragma once

#include "lookup/self_update_document.h"
#include "platform/stop_signal.h"

#include <string_view>

// Where the SelfUpdate document lies below the updater's web space.
inline constexpr std::string_view kSelfUpdatePath = "/trvkau/AUServer/SelfUpdate/";

// Where the Website document, the address of the updater's web site, lies below its web space.
inline constexpr std::string_view kWebsitePath = "/trvkau/AUServer/URLs/Website/";

// The updater's own web space at serverBase.

// Reads the SelfUpdate document, serverBase + kSelfUpdatePath: version name, version number and
// download address.
SelfUpdateInfo FetchSelfUpdateInfo(std::string_view serverBase, const platform::StopSignal& stop);

// The address of the updater's web site: the Website document's body when it is an openable web
// address (WebsiteAddress), else defaultAddress: also when the document cannot be fetched, and
// soon after stop is requested. Never fails.
std::string FetchWebsiteAddress(std::string_view serverBase, std::string_view defaultAddress,
                                const platform::StopSignal& stop);
