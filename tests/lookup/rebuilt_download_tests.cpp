// A package rebuilt from an older one in the cache and the ranges of a loopback server that
// answers as real servers seldom do: ranges ignored, several refused, one part only, a part of
// bytes not asked, the package replaced between two requests, an answer cut short.

#include "lookup/drive_room.h"
#include "lookup/network_error.h"
#include "lookup/package_end.h"
#include "lookup/rebuilt_download.h"
#include "lookup/transfer_progress.h"
#include "lookup/unit_RevisionLookup.h"
#include "tests/lookup/download_test.h"
#include "tests/support/case_name.h"
#include "tests/support/file_bytes.h"
#include "tests/support/laid_out_zip.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/ranged_replies.h"
#include "tests/support/temporary_directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test_support::LaidOutEntry;
using test_support::LoopbackHttpServer;
using test_support::RandomBytes;
using test_support::Reply;
using testing::HasSubstr;

constexpr std::size_t kLarge = std::size_t{1024} * 1024;
constexpr std::size_t kSmall = std::size_t{20} * 1024;
const std::string kServedEtag = "\"r987-7\"";

// Three large entries that stay, two small ones that change and one added: a few ranges to fetch.
std::string Package(unsigned changedSeed, bool added) {
    std::vector<LaidOutEntry> entries{
        {.name = "data/a.pak", .packed = RandomBytes(kLarge, 1)},
        {.name = "trolvik.exe", .packed = RandomBytes(kSmall, changedSeed)},
        {.name = "data/c.pak", .packed = RandomBytes(kLarge, 3)},
        {.name = "changes.log", .packed = RandomBytes(kSmall, changedSeed + 1)},
        {.name = "data/e.pak", .packed = RandomBytes(kLarge, 5)},
    };
    if (added) {
        entries.push_back({.name = "data/new.pak", .packed = RandomBytes(kSmall, 7)});
    }
    return test_support::MakeLaidOutZip(entries).bytes;
}

const std::string kOlder = Package(10, false);
const std::string kNewer = Package(20, true);
const std::string kReplaced = Package(30, true);

// How the server departs from what servers usually do.
enum class Quirk {
    None,
    IgnoresRanges,      // 200 with the whole package to every request
    RefusesSeveral,     // 501 to a request with several ranges
    ServesFirstOnly,    // a plain 206 of the first range, however many are asked
    SendsBytesNotAsked, // the first answer with several parts has one of bytes not asked
    ReplacesPackage,    // after the first request, another package under the same name
    CutsFirstMultipart, // the first answer with several parts is cut short
};

// The reply with its bytes in pieces, so that the server notices soon when the client has closed
// the connection before the end.
Reply InPieces(const Reply& reply) {
    constexpr std::size_t kPiece = std::size_t{64} * 1024;
    Reply pieces = reply;
    pieces.steps.clear();
    for (const Reply::Step& step : reply.steps) {
        for (std::size_t at = 0; at < step.bytes.size(); at += kPiece) {
            pieces.steps.push_back({.pause = at == 0 ? step.pause : std::chrono::milliseconds(0),
                                    .bytes = step.bytes.substr(at, kPiece)});
        }
    }
    return pieces;
}

// A server of a package (kNewer unless told) that honours ranges and If-Range, but for its quirk.
class QuirkyServer {
public:
    explicit QuirkyServer(Quirk quirk, const std::string& served = kNewer)
        : quirk_(quirk), served_(served) {}

    Reply Answer(const std::string& request) {
        const std::string& package =
            requests_++ > 0 && quirk_ == Quirk::ReplacesPackage ? kReplaced : served_;
        const std::string etag = &package == &kReplaced ? "\"r987-8\"" : kServedEtag;
        const std::optional<std::string> range = test_support::RequestHeader(request, "Range");
        const std::optional<std::string> ifRange = test_support::RequestHeader(request, "If-Range");
        if (!range || quirk_ == Quirk::IgnoresRanges || (ifRange && *ifRange != etag)) {
            return InPieces(test_support::WholePackage(package, {"ETag: " + etag}));
        }
        std::vector<test_support::AskedRange> ranges =
            test_support::AskedRanges(*range, package.size());
        if (ranges.size() > 1 && quirk_ == Quirk::RefusesSeveral) {
            return Reply::Raw("HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\n\r\n");
        }
        if (quirk_ == Quirk::ServesFirstOnly || ranges.size() == 1) {
            return test_support::OneRangeOfPackage(package, etag, ranges.front());
        }
        if (quirk_ == Quirk::SendsBytesNotAsked && !quirkShown_) {
            quirkShown_ = true;
            ranges.front() = {10, 19}; // inside the first entry's data, which is copied
        }
        Reply reply = test_support::RangesOfPackage(package, etag, ranges);
        if (quirk_ == Quirk::CutsFirstMultipart && !quirkShown_) {
            quirkShown_ = true;
            return test_support::BrokenAfter(reply, kSmall / 2);
        }
        return reply;
    }

private:
    Quirk quirk_;
    const std::string& served_;
    int requests_ = 0;
    bool quirkShown_ = false;
};

// The package's download with an older package in the cache beside it.
class RebuiltDownloadTest : public DownloadTest {
protected:
    void Serve(Quirk quirk, const std::string& served = kNewer) {
        auto server = std::make_shared<QuirkyServer>(quirk, served);
        server_.Serve(kTarget,
                      [server](const std::string& request) { return server->Answer(request); });
    }

    void Download(TransferProgress* progress = nullptr, const std::string& older = kOlder) {
        test_support::WriteFileBytes(older_, older);
        const std::vector<std::string> cached{older_};
        DownloadFile(server_.Url(kTarget), package_, progress, &notes_, {}, cached);
    }

    [[nodiscard]] std::string Notes() const {
        std::string all;
        for (const std::string& note : notes_) {
            all += note + "\n";
        }
        return all;
    }

    const std::string older_ = directory_ / "TRVK-win32-nightly-r986.zip";
    const std::vector<std::string> bothPackages_{"TRVK-win32-nightly-r986.zip",
                                                 "TRVK-win32-nightly-r987.zip"};
};

TEST_F(RebuiltDownloadTest, FetchesOnlyWhatChangedAndNamesThePackageInEveryLaterRequest) {
    Serve(Quirk::None);
    TransferProgress progress;
    Download(&progress);

    EXPECT_EQ(test_support::ReadFileBytes(package_), kNewer);
    const std::vector<std::string> requests = server_.Requests();
    ASSERT_GE(requests.size(), 2U);
    EXPECT_EQ(test_support::RequestHeader(requests[0], "Range"),
              "bytes=-" + std::to_string(kPackageEndRequestSize));
    EXPECT_EQ(test_support::RequestHeader(requests[0], "If-Range"), std::nullopt);
    for (std::size_t index = 1; index < requests.size(); ++index) {
        EXPECT_EQ(test_support::RequestHeader(requests[index], "If-Range"), kServedEtag);
    }
    const TransferProgress::Snapshot shown = progress.Read();
    ASSERT_TRUE(shown.total && shown.alreadyHere);
    EXPECT_EQ(shown.received, *shown.total);
    EXPECT_LT(*shown.total, kNewer.size() / 4);
    EXPECT_EQ(*shown.total + *shown.alreadyHere, kNewer.size());
    EXPECT_THAT(Notes(), HasSubstr("Rebuilding the package from the cached \"" + older_ +
                                   "\": 3 entries reused"));
    EXPECT_THAT(Notes(),
                HasSubstr("Rebuilding the package: 3 entries reused, 3 entries fetched, "));
    EXPECT_THAT(Notes(), HasSubstr(" of " + std::to_string(kNewer.size()) + " bytes to fetch in "));
    EXPECT_THAT(Notes(), HasSubstr("Package rebuilt: "));
    EXPECT_EQ(Files(), bothPackages_);
}

struct QuirkCase {
    const char* name;
    Quirk quirk;
    const std::string* served; // what the package must be in the end
    const char* note;
    bool rebuilt; // or downloaded whole
};

class ServerQuirkTest : public RebuiltDownloadTest,
                        public testing::WithParamInterface<QuirkCase> {};

TEST_P(ServerQuirkTest, EndsWithTheServersPackageByteForByte) {
    Serve(GetParam().quirk);
    Download();

    EXPECT_EQ(test_support::ReadFileBytes(package_), *GetParam().served);
    EXPECT_THAT(Notes(), HasSubstr(GetParam().note));
    EXPECT_EQ(Notes().find("Package rebuilt: ") != std::string::npos, GetParam().rebuilt)
        << Notes();
    EXPECT_EQ(Files(), bothPackages_);
}

INSTANTIATE_TEST_SUITE_P(
    Quirks, ServerQuirkTest,
    testing::Values(
        QuirkCase{"RangesIgnored", Quirk::IgnoresRanges, &kNewer,
                  "Downloading the whole package instead of rebuilding it: the server does not "
                  "serve ranges (HTTP/1.1 200 OK)",
                  false},
        QuirkCase{"SeveralRangesRefused", Quirk::RefusesSeveral, &kNewer,
                  "The server refused several ranges in one request (HTTP/1.1 501 Not "
                  "Implemented): asking for one range per request",
                  true},
        QuirkCase{"FirstRangeOnly", Quirk::ServesFirstOnly, &kNewer,
                  "The server served only the first 1 of ", true},
        QuirkCase{"PartOfBytesNotAsked", Quirk::SendsBytesNotAsked, &kNewer,
                  "The server sent none of the bytes next in the package: asking for one range "
                  "per request",
                  true},
        QuirkCase{"PackageReplaced", Quirk::ReplacesPackage, &kReplaced,
                  "Downloading the whole package instead of rebuilding it: the server did not "
                  "send the ranges asked (HTTP/1.1 200 OK)",
                  false},
        QuirkCase{"AnswerCutShort", Quirk::CutsFirstMultipart, &kNewer,
                  "Download interrupted while rebuilding the package at byte ", true}),
    [](const testing::TestParamInfo<QuirkCase>& quirk) { return quirk.param.name; });

TEST_F(RebuiltDownloadTest, RebuiltPackageThatFailsItsCheckIsDownloadedWhole) {
    // The server's local header of a reused entry is longer than the cached one: the data copied
    // after a header of the cached one's length lands a few bytes early.
    std::vector<LaidOutEntry> olderEntries{
        {.name = "data/a.pak",
         .packed = RandomBytes(kLarge, 1),
         .descriptor = test_support::Descriptor::WithSignature},
        {.name = "data/c.pak", .packed = RandomBytes(kLarge, 3)},
    };
    std::vector<LaidOutEntry> newerEntries = olderEntries;
    newerEntries.front().localExtra = std::string(8, 'x');
    newerEntries.push_back({.name = "trolvik.exe", .packed = RandomBytes(kSmall, 9)});
    const std::string newer = test_support::MakeLaidOutZip(newerEntries).bytes;
    Serve(Quirk::None, newer);

    Download(nullptr, test_support::MakeLaidOutZip(olderEntries).bytes);

    EXPECT_EQ(test_support::ReadFileBytes(package_), newer);
    EXPECT_THAT(Notes(), HasSubstr("Rebuilt package deleted, downloading the whole package: The "
                                   "rebuilt package is not the server's: the local header at "
                                   "byte 0 is not as long"));
    EXPECT_EQ(Files(), bothPackages_);
}

TEST_F(RebuiltDownloadTest, CancelLeavesOnlyTheOlderPackage) {
    Serve(Quirk::None);
    TransferProgress progress;
    progress.Cancel();

    EXPECT_THROW(Download(&progress), TransferCancelled);
    EXPECT_EQ(Files(), std::vector<std::string>{"TRVK-win32-nightly-r986.zip"});
}

TEST_F(RebuiltDownloadTest, CancelWhileTheRangesAreAwaitedLeavesOnlyTheOlderPackage) {
    // The end has come and the plan is made; the request for the ranges is never answered, and
    // the player cancels meanwhile.
    auto server = std::make_shared<QuirkyServer>(Quirk::None);
    TransferProgress progress;
    server_.Serve(kTarget, [server, &progress](const std::string& request) {
        if (test_support::RequestHeader(request, "If-Range")) {
            progress.Cancel();
            return Reply::Silent();
        }
        return server->Answer(request);
    });

    EXPECT_THROW(Download(&progress), TransferCancelled);
    EXPECT_EQ(Files(), std::vector<std::string>{"TRVK-win32-nightly-r986.zip"});
}

// The rebuilt package takes its whole size on the drive, however little of it is fetched: a drive
// that cannot hold it besides the reserve is refused before the ranges are asked for.
struct RoomCase {
    const char* name;
    long long freeBeyondPackage; // the drive's free space less the new package's size
    bool rebuilt;
};

void PrintTo(const RoomCase& row, std::ostream* out) {
    *out << row.name;
}

class RebuiltPackageRoomTest : public RebuiltDownloadTest,
                               public testing::WithParamInterface<RoomCase> {};

TEST_P(RebuiltPackageRoomTest, NeedsTheWholePackagesRoomBesidesTheReserve) {
    constexpr std::uint64_t kReserve = 64 * 1024;
    Serve(Quirk::None);
    test_support::WriteFileBytes(older_, kOlder);
    DownloadOptions options = QuickRetries();
    options.reserve = kReserve;
    const std::uint64_t freeBytes = kNewer.size() + GetParam().freeBeyondPackage;
    options.freeSpace = [freeBytes](const std::string&) {
        return platform::DriveSpace{.drive = "S:", .freeBytes = freeBytes};
    };
    const std::vector<std::string> cached{older_};

    try {
        EXPECT_TRUE(RebuildFromCache(ParseHttpAddress(server_.Url(kTarget)), package_, cached,
                                     nullptr, options, &notes_));
        EXPECT_TRUE(GetParam().rebuilt);
        EXPECT_EQ(test_support::ReadFileBytes(package_), kNewer);
        EXPECT_EQ(Files(), bothPackages_);
    } catch (const NotEnoughSpaceError& error) {
        EXPECT_FALSE(GetParam().rebuilt);
        EXPECT_THAT(error.Message(), HasSubstr("Not enough free space on drive S: to download "
                                               "TRVK-win32-nightly-r987.zip: "));
        EXPECT_EQ(Files(), std::vector<std::string>{"TRVK-win32-nightly-r986.zip"});
        EXPECT_EQ(server_.Requests().size(), 1U);
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, RebuiltPackageRoomTest,
                         testing::Values(RoomCase{"RoomForThePackageAndTheReserve", 64 * 1024,
                                                  true},
                                         RoomCase{"OneByteShort", 64 * 1024 - 1, false},
                                         RoomCase{"RoomForThePackageOnly", 0, false},
                                         RoomCase{"RoomForTheFetchedBytesOnly",
                                                  -3 * static_cast<long long>(kLarge), false}),
                         test_support::CaseName());

// How a server that keeps its connections open ends each answer.
enum class Ending {
    Length,    // Content-Length, the connection kept open
    SaysClose, // "Connection: close", then the server closes
    ByClosing, // an HTTP/1.0 answer without a length, whose body ends with the connection
    Chunked,   // chunked, the connection kept open
};

// reply (one piece of raw bytes with a Content-Length) ended as ending says.
Reply Ended(const Reply& reply, Ending ending) {
    std::string bytes;
    for (const Reply::Step& step : reply.steps) {
        bytes += step.bytes;
    }
    const std::size_t headEnd = bytes.find("\r\n\r\n") + 2;
    std::string head = bytes.substr(0, headEnd);
    const std::string body = bytes.substr(headEnd + 2);
    const std::size_t length = head.find("Content-Length: ");
    if (ending != Ending::Length && ending != Ending::SaysClose) {
        head.erase(length, head.find("\r\n", length) + 2 - length);
    }
    Reply ended = Reply::Raw("");
    ended.closes = ending == Ending::SaysClose || ending == Ending::ByClosing;
    switch (ending) {
    case Ending::Length:
        ended.steps.front().bytes = bytes;
        break;
    case Ending::SaysClose:
        ended.steps.front().bytes = head + "Connection: close\r\n\r\n" + body;
        break;
    case Ending::ByClosing:
        ended.steps.front().bytes = "HTTP/1.0" + head.substr(8) + "\r\n" + body;
        break;
    case Ending::Chunked: {
        const std::size_t half = body.size() / 2;
        const auto chunk = [](std::string_view piece) {
            std::ostringstream size;
            size << std::hex << piece.size();
            return size.str() + "\r\n" + std::string(piece) + "\r\n";
        };
        ended.steps.front().bytes = head + "Transfer-Encoding: chunked\r\n\r\n" +
                                    chunk(std::string_view(body).substr(0, half)) +
                                    chunk(std::string_view(body).substr(half)) + "0\r\n\r\n";
        break;
    }
    }
    return ended;
}

// The requests that the run log says were sent.
std::size_t LoggedRequests(const std::string& notes) {
    const std::string rebuilt = "Package rebuilt: ";
    const std::size_t at = notes.find(" requests", notes.find(rebuilt));
    const std::size_t in = notes.rfind(" in ", at);
    return std::stoul(notes.substr(in + 4, at - in - 4));
}

// A server that serves one range per request and keeps each connection open for a number of
// answers: the requests after the first range request go out on a kept connection, ahead of
// their answers, and what a connection that ends leaves unanswered goes on the next.
struct KeptConnectionCase {
    const char* name;
    std::size_t answersPerConnection;
    Ending ending;
    std::size_t connections; // the server accepts, when known; 0 when not
};

void PrintTo(const KeptConnectionCase& row, std::ostream* out) {
    *out << row.name;
}

class KeptConnectionTest : public RebuiltDownloadTest,
                           public testing::WithParamInterface<KeptConnectionCase> {};

TEST_P(KeptConnectionTest, RebuildsThePackageWithoutCountingAClosedConnectionAsARetry) {
    server_.KeepConnectionsFor(GetParam().answersPerConnection);
    auto server = std::make_shared<QuirkyServer>(Quirk::ServesFirstOnly);
    server_.Serve(kTarget, [server](const std::string& request) {
        return Ended(server->Answer(request), GetParam().ending);
    });

    Download();

    EXPECT_EQ(test_support::ReadFileBytes(package_), kNewer);
    EXPECT_THAT(Notes(), HasSubstr("Package rebuilt: "));
    EXPECT_THAT(Notes(), testing::Not(HasSubstr("Download interrupted"))) << Notes();
    // The end request and the first range request, each on its own connection, then the rest.
    const std::size_t requests = server_.Requests().size();
    EXPECT_GE(requests, 4U);
    EXPECT_GE(LoggedRequests(Notes()), requests);
    if (GetParam().connections != 0) {
        EXPECT_EQ(server_.Connections(), GetParam().connections);
        EXPECT_EQ(LoggedRequests(Notes()), requests);
        EXPECT_GE(server_.RequestsSentAhead(), 1U);
    }
    EXPECT_EQ(Files(), bothPackages_);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, KeptConnectionTest,
    testing::Values(KeptConnectionCase{"KeepsItOpen", 100, Ending::Length, 3},
                    KeptConnectionCase{"KeepsItOpenChunked", 100, Ending::Chunked, 3},
                    KeptConnectionCase{"ClosesAfterTwoAnswers", 2, Ending::Length, 0},
                    KeptConnectionCase{"SaysClose", 100, Ending::SaysClose, 0},
                    KeptConnectionCase{"EndsTheBodyByClosing", 100, Ending::ByClosing, 0}),
    test_support::CaseName());

// An answer on the kept connection that breaks: a retry only when it brought nothing.
struct KeptBreakCase {
    const char* name;
    std::size_t bodyBytes; // of the first answer on the kept connection, before it breaks
    bool retried;
};

void PrintTo(const KeptBreakCase& row, std::ostream* out) {
    *out << row.name;
}

class KeptConnectionBreakTest : public RebuiltDownloadTest,
                                public testing::WithParamInterface<KeptBreakCase> {};

TEST_P(KeptConnectionBreakTest, IsARetryOnlyWhenNoByteCame) {
    server_.KeepConnectionsFor(100);
    auto server = std::make_shared<QuirkyServer>(Quirk::ServesFirstOnly);
    auto answered = std::make_shared<std::size_t>(0);
    server_.Serve(kTarget, [server, answered](const std::string& request) {
        Reply reply = server->Answer(request);
        if ((*answered)++ == 2) {
            reply = test_support::BrokenAfter(reply, GetParam().bodyBytes);
            reply.closes = true;
        }
        return reply;
    });

    Download();

    EXPECT_EQ(test_support::ReadFileBytes(package_), kNewer);
    EXPECT_THAT(Notes(), HasSubstr("Package rebuilt: "));
    EXPECT_EQ(Notes().find("Download interrupted while rebuilding the package at byte ") !=
                  std::string::npos,
              GetParam().retried)
        << Notes();
    EXPECT_EQ(Files(), bothPackages_);
}

INSTANTIATE_TEST_SUITE_P(Breaks, KeptConnectionBreakTest,
                         testing::Values(KeptBreakCase{"BeforeItsBody", 0, true},
                                         KeptBreakCase{"InItsBody", 100, false}),
                         test_support::CaseName());

TEST_F(RebuiltDownloadTest, CancelWhileAnswersOnTheKeptConnectionAreAwaitedLeavesTheOlderPackage) {
    server_.KeepConnectionsFor(100);
    auto server = std::make_shared<QuirkyServer>(Quirk::ServesFirstOnly);
    auto answered = std::make_shared<std::size_t>(0);
    TransferProgress progress;
    server_.Serve(kTarget, [server, answered, &progress](const std::string& request) {
        if ((*answered)++ == 3) {
            progress.Cancel();
            return Reply::Silent();
        }
        return server->Answer(request);
    });

    EXPECT_THROW(Download(&progress), TransferCancelled);
    EXPECT_EQ(Files(), std::vector<std::string>{"TRVK-win32-nightly-r986.zip"});
}

} // namespace
