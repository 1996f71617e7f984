// What Debian's nginx and lighttpd answer to requests for several ranges of a package, read by the
// program's own rules, and a package rebuilt from a cached one and the ranges those servers send.
// Each server serves a folder of the test's own on a loopback port chosen when it starts.

#include "lookup/byteranges_reader.h"
#include "lookup/delta_plan.h"
#include "lookup/package_rebuild.h"
#include "lookup/range_answer.h"
#include "lookup/range_requests.h"
#include "tests/support/laid_out_zip.h"
#include "tests/support/string_sink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using test_support::LaidOutEntry;
using test_support::LaidOutZip;
using test_support::MakeLaidOutZip;
using Ranges = std::vector<ByteRange>;
namespace fs = std::filesystem;

const fs::path kServeFolder = TRVKAU_SERVE_FOLDER_SCRIPT;

// A server of the kind given over a folder, stopped with the test suite.
class FolderServer {
public:
    FolderServer(std::string kind, const fs::path& folder)
        : state_(folder.parent_path() / ("state-" + kind)) {
        // The shell splits this command at spaces, so the folder and state paths must hold none.
        // The state folder lies beside the served one and carries the kind in its name, so two
        // servers over one folder keep their states apart.
        const std::string command = kServeFolder.string() + " start " + kind + " " +
                                    folder.string() + " " + state_.string() + " >/dev/null";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("cannot start " + kind);
        }
        // The port is read right after the script returns, so its start command must have written
        // the file by then. With no file to read, port_ stays 0.
        std::ifstream(state_ / "port") >> port_;
    }
    // One object stands for one running server: a copy would stop it a second time when destroyed.
    FolderServer(const FolderServer&) = delete;
    FolderServer& operator=(const FolderServer&) = delete;
    FolderServer(FolderServer&&) = delete;
    FolderServer& operator=(FolderServer&&) = delete;
    ~FolderServer() {
        const std::string command = kServeFolder.string() + " stop " + state_.string();
        static_cast<void>(std::system(command.c_str()));
    }

    [[nodiscard]] int Port() const { return port_; }

private:
    fs::path state_;
    int port_ = 0;
};

struct Answer {
    HttpResponseHead head;
    std::string body;
};

// One GET of path on a connection of its own, with the Range header and If-Range when given.
Answer Exchange(int port, const std::string& path, const std::string& range,
                const std::string& validator = "") {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        throw std::runtime_error("cannot connect");
    }
    // Connection: close has the server end the connection after its answer, and that is what ends
    // the receive loop below. On a connection kept open, recv would go on waiting.
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    request += "Range: " + range + "\r\n";
    if (!validator.empty()) {
        request += "If-Range: " + validator + "\r\n";
    }
    request += "\r\n";
    static_cast<void>(::send(socket, request.data(), request.size(), 0));
    std::string raw;
    std::string buffer(65536, '\0');
    // Reads until the server closes (0) or an error (-1). Either way, what has come by then is
    // parsed as the answer.
    for (ssize_t count = 0; (count = ::recv(socket, buffer.data(), buffer.size(), 0)) > 0;) {
        raw.append(buffer.data(), static_cast<std::size_t>(count));
    }
    ::close(socket);
    Answer answer;
    StringByteSource source(raw);
    test_support::StringSink sink;
    ReadHttpResponse(source, sink, [&answer](const HttpResponseHead& head) { answer.head = head; });
    answer.body = sink.TakeText();
    return answer;
}

// The parts of a multipart body, each with its range.
struct Part {
    ContentRange range;
    std::string bytes;
};

class PartsSink : public ByterangesSink {
public:
    void BeginPart(const ContentRange& range) override { parts.push_back({range, ""}); }
    // Bytes go to the part begun last, so BeginPart must come before the first Write: back() of an
    // empty vector is undefined. EndPart has nothing to do, since the next BeginPart starts a new
    // entry.
    void Write(std::string_view bytes) override { parts.back().bytes += bytes; }
    void EndPart() override {}

    std::vector<Part> parts;
};

// Brings both forms of a served answer to one list: a plain 206 becomes a single part made of the
// whole body, and a multipart body is split at its boundary by ByterangesReader.
std::vector<Part> Parts(const Answer& answer, const RangeAnswer& judged) {
    if (judged.kind == RangeAnswerKind::OnePart) {
        return {{*judged.range, answer.body}};
    }
    // EXPECT and not ASSERT, because gtest's ASSERT can only be used in functions that return
    // void. An answer of another kind is therefore reported and still goes through the reader.
    EXPECT_EQ(judged.kind, RangeAnswerKind::Multipart) << judged.why;
    PartsSink sink;
    ByterangesReader reader(judged.boundary, sink);
    reader.Feed(answer.body);
    reader.Finish();
    return sink.parts;
}

// Bytes that show a shift: each step adds 7919 mod 251 = 138, giving 0, 138, 25 and so on. As 251
// is prime, the values repeat only after 251 bytes, so data misplaced by any other distance than a
// multiple of 251 does not match.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t index = 0; index < size; ++index) {
        bytes[index] = static_cast<char>((index * 7919) % 251);
    }
    return bytes;
}

// A nightly's entries: some large, many small (a few dozen bytes: lighttpd sends what lies
// between those), with the local extra fields of a packer that writes time stamps.
std::vector<LaidOutEntry> Nightly(std::uint16_t time, char changed) {
    // The length 5 is given because the literal holds a zero byte, at which a plain conversion
    // from a C string would stop. The time makes this field differ between the two packages even
    // for entries whose data is the same.
    const std::string extra =
        std::string("UT\x05\x00\x01", 5) + std::string(4, static_cast<char>(time));
    std::vector<LaidOutEntry> entries;
    for (int index = 0; index < 40; ++index) {
        // Entries 0, 3, ... 39 are large, from 20000 to 23939 bytes; the other 26 have 41 to 78
        // bytes.
        const std::size_t size = index % 3 == 0 ? 20000 + (index * 101) : 40 + index;
        std::string packed = Pattern(size).substr(0, size);
        packed[0] = static_cast<char>(index);
        // Entries 5, 18 and 31 get the caller's byte, so two packages built with different bytes
        // differ in the data of one large entry (18) and two small ones.
        if (index % 13 == 5) {
            packed[1] = changed;
        }
        entries.push_back({.name = "data/file" + std::to_string(index) + ".dat",
                           .packed = packed,
                           .localExtra = extra,
                           .dosTime = time,
                           .descriptor = index % 4 == 0 ? test_support::Descriptor::WithSignature
                                                        : test_support::Descriptor::None});
    }
    return entries;
}

class RangeServerTest : public testing::Test {
protected:
    // Runs once for all tests of the suite, so that they share two running servers and one pair of
    // packages. The files are written before the servers start.
    static void SetUpTestSuite() {
        // A writable array, since mkdtemp puts the name it chose in place of the X characters.
        char pattern[] = "/tmp/trvkau-range-servers-XXXXXX";
        root_ = new fs::path(::mkdtemp(pattern));
        const fs::path folder = *root_ / "www";
        fs::create_directories(folder);
        std::vector<LaidOutEntry> older = Nightly(1, 'a');
        std::vector<LaidOutEntry> newer = Nightly(2, 'b');
        newer.erase(newer.begin() + 7);
        // With file7 gone, position 20 holds file21, so the new entry lands between file20 and
        // file21. The removal and the insertion both shift what follows, so reused data lies at
        // other offsets than in the cached package.
        newer.insert(newer.begin() + 20, {.name = "trolvik.exe", .packed = Pattern(30000)});
        cached_ = new LaidOutZip(MakeLaidOutZip(older));
        package_ = new LaidOutZip(MakeLaidOutZip(newer));
        std::ofstream(folder / "package.zip", std::ios::binary) << package_->bytes;
        std::ofstream(folder / "small.zip", std::ios::binary) << Pattern(100000);
        nginx_ = new FolderServer("nginx", folder);
        lighttpd_ = new FolderServer("lighttpd", folder);
    }

    static void TearDownTestSuite() {
        // The servers go first: stopping them uses their state folders, which lie under the root
        // removed below.
        delete nginx_;
        delete lighttpd_;
        delete cached_;
        delete package_;
        fs::remove_all(*root_);
        delete root_;
    }

    // For tests of a single request: the validator is the answer's own, as there is no earlier
    // answer to take it from. FetchPlanned passes the one that came with the package's end.
    static RangeAnswer Judge(const Answer& answer, std::size_t asked, std::uint64_t size) {
        return JudgeRangeAnswer(answer.head, asked, size, ValidatorOf(answer.head));
    }

    // The planned package fetched as the program does: the end first (its validator named in
    // every later request), then each request's parts kept where the ranges asked lie, what an
    // answer left out asked again in requests no larger than the server served.
    static std::string FetchPlanned(int port, const DeltaPlan& plan, RequestLimits limits,
                                    std::size_t& requests) {
        // As long as the package, so every fetched piece goes to its own package offset. Bytes
        // never fetched stay zero, and a rebuild that wrongly took them from here would differ
        // from the package.
        std::string fetched(plan.packageSize, '\0');
        const Answer end = Exchange(port, "/package.zip", RangeHeaderValue(Ranges{plan.tail}));
        const std::string validator = ValidatorOf(end.head);
        EXPECT_FALSE(validator.empty());
        // The offsets after this stay right only when the body has exactly the tail's length.
        fetched.replace(plan.tail.offset, plan.tail.length, end.body);
        requests = 1;
        std::deque<Ranges> queue(plan.requests.begin(), plan.requests.end());
        // The bound ends the loop, and fails the test by its count, if a server keeps leaving
        // ranges out.
        while (!queue.empty() && requests < 1000) {
            const Ranges asked = queue.front();
            queue.pop_front();
            const Answer answer =
                Exchange(port, "/package.zip", RangeHeaderValue(asked), validator);
            ++requests;
            const RangeAnswer judged =
                JudgeRangeAnswer(answer.head, asked.size(), plan.packageSize, validator);
            if (judged.kind == RangeAnswerKind::OneRangePerRequest) {
                for (const ByteRange& range : asked) {
                    // Pushing to the front reverses the ranges, which does no harm because each
                    // piece is placed by its offset.
                    queue.push_front({range});
                }
                continue;
            }
            RangeCoverage coverage(asked, plan.packageSize);
            for (const Part& part : Parts(answer, judged)) {
                // A part may hold bytes between the ranges asked; Accept gives back only the asked
                // pieces. For a part of bytes 0 to 59 and the ranges {0, 10} and {50, 10}, the
                // second piece is taken from position 50 - 0 of the part.
                for (const ByteRange& piece : coverage.Accept(part.range)) {
                    fetched.replace(
                        piece.offset, piece.length,
                        part.bytes.substr(piece.offset - part.range.first, piece.length));
                }
            }
            if (const std::optional<std::size_t> served = coverage.ServedRangeLimit()) {
                // limits is this function's own copy, so the lower limit holds for everything
                // packed again later without changing the caller's.
                limits.maxRangesPerRequest = *served;
            }
            const Ranges missing = coverage.Missing();
            const std::vector<Ranges> again = PackRequests(missing, limits);
            queue.insert(queue.begin(), again.begin(), again.end());
        }
        std::string rebuilt;
        // The steps are only appended, so they must come in package order and leave no gap. Cached
        // bytes are found by their offset in the old package, fetched ones by their offset in the
        // new.
        for (const RebuildStep& step : RebuildOrder(plan)) {
            rebuilt += step.from == RebuildStep::From::Cache
                           ? cached_->bytes.substr(step.sourceOffset, step.target.length)
                           : fetched.substr(step.target.offset, step.target.length);
        }
        return rebuilt;
    }

    static DeltaPlan Plan(const RequestLimits& limits) {
        // The tail begins at the central directory, so the first request brings the directory and
        // the entries are left to the plan.
        const NewPackage package{.size = package_->bytes.size(),
                                 .directoryOffset = package_->directoryOffset,
                                 .entries = package_->entries,
                                 .tailOffset = package_->directoryOffset};
        StringArchiveBytes file(cached_->bytes);
        const std::vector<CachedPackage> cached{DescribeCachedPackage(file, cached_->entries)};
        DeltaDecision decision = PlanDelta(package, cached, {.requests = limits});
        EXPECT_TRUE(decision.plan) << decision.whyWhole;
        return std::move(*decision.plan);
    }

    static fs::path* root_;
    static LaidOutZip* cached_;
    static LaidOutZip* package_;
    static FolderServer* nginx_;
    static FolderServer* lighttpd_;
};

fs::path* RangeServerTest::root_ = nullptr;
LaidOutZip* RangeServerTest::cached_ = nullptr;
LaidOutZip* RangeServerTest::package_ = nullptr;
FolderServer* RangeServerTest::nginx_ = nullptr;
FolderServer* RangeServerTest::lighttpd_ = nullptr;

// Must stay the same bytes as the small.zip that SetUpTestSuite writes, as answers are compared
// with it.
const std::string kSmall = Pattern(100000);

TEST_F(RangeServerTest, NginxServesEveryRangeInTheOrderAskedNeverMerged) {
    // The highest range comes first and the last two lie only 10 bytes apart, so sorting or
    // merging would show in the parts.
    const Ranges asked{{5000, 10}, {100, 10}, {120, 10}};
    const Answer answer = Exchange(nginx_->Port(), "/small.zip", RangeHeaderValue(asked));
    const std::vector<Part> parts = Parts(answer, Judge(answer, asked.size(), kSmall.size()));
    ASSERT_EQ(parts.size(), 3U);
    for (std::size_t index = 0; index < parts.size(); ++index) {
        EXPECT_EQ(parts[index].range.first, asked[index].offset);
        EXPECT_EQ(parts[index].bytes, kSmall.substr(asked[index].offset, asked[index].length));
    }
}

TEST_F(RangeServerTest, LighttpdServesTheFirstTenRangesAndMergesThoseThatLieClose) {
    Ranges asked;
    for (std::uint64_t index = 0; index < 12; ++index) {
        asked.push_back({index * 1000, 100});
    }
    Answer answer = Exchange(lighttpd_->Port(), "/small.zip", RangeHeaderValue(asked));
    RangeCoverage coverage(asked, kSmall.size());
    for (const Part& part : Parts(answer, Judge(answer, asked.size(), kSmall.size()))) {
        // Compared by the part's own length, so the check holds whether or not the server merged
        // ranges.
        EXPECT_EQ(part.bytes, kSmall.substr(part.range.first, part.bytes.size()));
        static_cast<void>(coverage.Accept(part.range));
    }
    EXPECT_EQ(coverage.ServedRangeLimit(), 10U);
    EXPECT_EQ(coverage.Missing(), (Ranges{{10000, 100}, {11000, 100}}));

    // Two ranges 40 bytes apart come back as one plain part with the bytes between.
    const Ranges close{{0, 10}, {50, 10}};
    answer = Exchange(lighttpd_->Port(), "/small.zip", RangeHeaderValue(close));
    const RangeAnswer judged = Judge(answer, close.size(), kSmall.size());
    // ASSERT, because the range is dereferenced next.
    ASSERT_EQ(judged.kind, RangeAnswerKind::OnePart);
    RangeCoverage merged(close, kSmall.size());
    // Accept returns the two ranges asked and leaves out bytes 10 to 49, though the body holds all
    // 60.
    EXPECT_EQ(merged.Accept(*judged.range), close);
    EXPECT_EQ(answer.body, kSmall.substr(0, 60));
}

TEST_F(RangeServerTest, ARangeHeaderTooLongIsAnsweredSoThatRangesGoOneByOne) {
    Ranges asked;
    for (std::uint64_t index = 0; index < 1000; ++index) {
        // The last range ends at byte 89919, inside the file, so it is the header's length of over
        // 11,000 characters that the servers object to, not a range out of bounds.
        asked.push_back({index * 90, 10});
    }
    for (const FolderServer* server : {nginx_, lighttpd_}) {
        const Answer answer = Exchange(server->Port(), "/small.zip", RangeHeaderValue(asked));
        EXPECT_EQ(Judge(answer, asked.size(), kSmall.size()).kind,
                  RangeAnswerKind::OneRangePerRequest)
            << answer.head.statusLine;
    }
}

TEST_F(RangeServerTest, NginxSendsTheWholeFileForRangesLargerThanIt) {
    // Each range fits and together they cover only 70000 bytes, but their lengths add up to
    // 120000, more than the file's 100000.
    const Ranges asked{{0, 60000}, {10000, 60000}};
    const Answer answer = Exchange(nginx_->Port(), "/small.zip", RangeHeaderValue(asked));
    EXPECT_EQ(Judge(answer, asked.size(), kSmall.size()).kind, RangeAnswerKind::WholeDownload);
}

TEST_F(RangeServerTest, ThePackageIsRebuiltByteForByteFromEitherServer) {
    // Nothing merged: lighttpd meets ranges that lie close.
    const RequestLimits limits{.bytesPerRoundTrip = 0, .bytesPerPart = 0};
    const DeltaPlan plan = Plan(limits);
    // More than 20 ranges make lighttpd, with its ten per answer, need at least three requests.
    // The single planned request below is what the expected counts rest on.
    ASSERT_GT(plan.fetches.size(), 20U);
    ASSERT_EQ(plan.requests.size(), 1U);
    for (const FolderServer* server : {nginx_, lighttpd_}) {
        std::size_t requests = 0;
        const std::string rebuilt = FetchPlanned(server->Port(), plan, limits, requests);
        // EXPECT_TRUE on the comparison keeps a failure from printing both packages' bytes.
        EXPECT_TRUE(rebuilt == package_->bytes);
        StringArchiveBytes archive(rebuilt);
        EXPECT_EQ(RebuiltHeadersDefect(archive, plan), "");
        // nginx serves every range of the one request; lighttpd ten of each.
        const std::size_t expected = server == nginx_ ? 2 : 1 + ((plan.fetches.size() + 9) / 10);
        // The package's end counts as one request. With 25 ranges, nginx takes 1 + 1 = 2 and
        // lighttpd 1 + (25 + 9) / 10 = 4, for answers of 10, 10 and 5 ranges.
        EXPECT_EQ(requests, expected);
    }
}

} // namespace
