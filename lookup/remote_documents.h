#pragma once

#include "lookup/self_update_document.h"
#include "platform/stop_signal.h"

#include <string_view>

// Where the SelfUpdate document lies below the updater's web space.
inline constexpr std::string_view kSelfUpdatePath = "/trvkau/AUServer/SelfUpdate/";

// Where the Website document, the address of the updater's web site, lies below its web space.
inline constexpr std::string_view kWebsitePath = "/trvkau/AUServer/URLs/Website/";

// GetSelfUpdateInfo with the web space given: fetches serverBase + kSelfUpdatePath and splits it.
SelfUpdateInfo FetchSelfUpdateInfo(std::string_view serverBase, const platform::StopSignal& stop);

// GetWebsiteAddress with the web space and the default address given.
std::string FetchWebsiteAddress(std::string_view serverBase, std::string_view defaultAddress,
                                const platform::StopSignal& stop);
