#pragma once

#include "lookup/self_update_document.h"
#include "platform/tcp_connection.h"

#include <string_view>

// Where the SelfUpdate document lies below the updater's web space.
inline constexpr std::string_view kSelfUpdatePath = "/trvkau/AUServer/SelfUpdate/";

// GetSelfUpdateInfo with the web space given: fetches serverBase + kSelfUpdatePath and splits it.
SelfUpdateInfo FetchSelfUpdateInfo(std::string_view serverBase,
                                   const platform::StopSignal* stop = nullptr);
