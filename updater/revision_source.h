#pragma once

#include "lookup/server_addresses.h"
#include "updater/unit_Updater.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Which of the program's servers a source's revision document lies on.
enum class SourceServer : std::uint8_t { Nightly, Public };

// A revision source as the program knows it: its name as the user sees it, the server and the path
// of its revision document there, and its folder below the package cache.
struct RevisionSourceRow {
    TRevisionSource source;
    std::string_view name;
    SourceServer server;
    std::string_view documentPath;
    std::string_view cacheFolder;
};

inline constexpr std::array<RevisionSourceRow, 2> kRevisionSources{{
    {.source = rsLastNightly,
     .name = "Last Nightly",
     .server = SourceServer::Nightly,
     .documentPath = "/devs/rev",
     .cacheFolder = "LastNightly"},
    {.source = rsCoopPublicServer,
     .name = "#ruzazizaraz - Public Server",
     .server = SourceServer::Public,
     .documentPath = "/rev",
     .cacheFolder = "CoopPublicServer"},
}};

// The row of source; Exception "Unknown Revision Source" for any value without one.
[[nodiscard]] const RevisionSourceRow& RevisionSourceOf(TRevisionSource source);

// The revision document of the source: the address of its server among servers followed by its
// document path. "Unknown Revision Source" for any other value.
[[nodiscard]] std::string RevisionDocumentUrl(const ServerAddresses& servers,
                                              TRevisionSource source);

// The source's display name; "Unknown Revision Source" for any other value.
[[nodiscard]] std::string GetRevisionSourceName(TRevisionSource source);
