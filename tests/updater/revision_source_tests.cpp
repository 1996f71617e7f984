/*
 * Checks the two mappings from a revision source: to the address of the document that tells the
 * revision, and to the name shown for the source. Addresses are tried with made-up servers and
 * with the compiled-in ones, so the path is seen to be joined to whatever server is given.
 */
#include "lookup/server_addresses.h"
#include "platform/exception.h"
#include "updater/revision_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The run log writes the two sources as 0 and 1, so 2 is the first value that belongs to neither.
const auto kInvalidSource = static_cast<TRevisionSource>(2);

// Servers other than the compiled-in ones: the document lies on the servers given.
const ServerAddresses kServers{"http://nightly.test:81", "https://public.test", "http://self.test",
                               "http://home.test/page"};

TEST(RevisionSourceTest, EachSourceHasItsDocumentAndName) {
    EXPECT_EQ(RevisionDocumentUrl(kServers, rsLastNightly), "http://nightly.test:81/devs/rev");
    EXPECT_EQ(RevisionDocumentUrl(kServers, rsCoopPublicServer), "https://public.test/rev");
    EXPECT_EQ(RevisionDocumentUrl(ServerAddresses::CompiledIn(), rsLastNightly),
              std::string(server_addresses::kNightlyServer) + "/devs/rev");
    EXPECT_EQ(RevisionDocumentUrl(ServerAddresses::CompiledIn(), rsCoopPublicServer),
              std::string(server_addresses::kPublicServer) + "/rev");
    EXPECT_EQ(GetRevisionSourceName(rsLastNightly), "Last Nightly");
    EXPECT_EQ(GetRevisionSourceName(rsCoopPublicServer), "#ruzazizaraz - Public Server");
}

TEST(RevisionSourceTest, AnyOtherValueIsAnUnknownSource) {
    // The lambda fixes the servers, so both functions fit one signature.
    const std::function<std::string(TRevisionSource)> maps[] = {
        [](TRevisionSource source) { return RevisionDocumentUrl(kServers, source); },
        GetRevisionSourceName};
    for (const auto& map : maps) {
        try {
            static_cast<void>(map(kInvalidSource));
            // Records the failure without leaving the test, so the second mapping is still tried.
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "Unknown Revision Source");
        }
    }
}

} // namespace
