/*
 * Checks the two functions that map a revision source to the address of its revision document and
 * to its display name, for both known sources and for a value outside them.
 */
#include "lookup/server_addresses.h"
#include "platform/exception.h"
#include "updater/revision_source.h"

#include <gtest/gtest.h>

namespace {

// The known sources are 0 and 1, so 2 is the first value past them.
const auto kInvalidSource = static_cast<TRevisionSource>(2);

TEST(RevisionSourceTest, EachSourceHasItsDocumentAndName) {
    EXPECT_EQ(RevisionDocumentUrl(rsLastNightly),
              std::string(server_addresses::kNightlyServer) + "/devs/rev");
    EXPECT_EQ(RevisionDocumentUrl(rsCoopPublicServer),
              std::string(server_addresses::kPublicServer) + "/rev");
    EXPECT_EQ(GetRevisionSourceName(rsLastNightly), "Last Nightly");
    EXPECT_EQ(GetRevisionSourceName(rsCoopPublicServer), "#ruzazizaraz - Public Server");
}

TEST(RevisionSourceTest, AnyOtherValueIsAnUnknownSource) {
    // Both functions have the same signature, so one loop can hold them to the same error.
    for (const auto& map : {RevisionDocumentUrl, GetRevisionSourceName}) {
        try {
            static_cast<void>(map(kInvalidSource));
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "Unknown Revision Source");
        }
    }
}

} // namespace
