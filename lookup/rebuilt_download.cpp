#include "lookup/rebuilt_download.h"

#include "lookup/byteranges_reader.h"
#include "lookup/delta_plan.h"
#include "lookup/file_archive_bytes.h"
#include "lookup/header_values.h"
#include "lookup/http_exchange.h"
#include "lookup/http_status.h"
#include "lookup/network_error.h"
#include "lookup/ordered_rebuild.h"
#include "lookup/package_end.h"
#include "lookup/package_rebuild.h"
#include "lookup/range_answer.h"
#include "lookup/range_requests.h"
#include "lookup/request_pipeline.h"
#include "lookup/resume_rules.h"
#include "lookup/retry_wait.h"
#include "lookup/transfer_progress.h"
#include "platform/text_rules.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using http_status::kOk;
using http_status::kPartialContent;
using http_status::kRangeNotSatisfiable;

// Copies from a cached package go in pieces of this size, Cancel looked at between them.
constexpr std::size_t kCopyPieceSize = std::size_t{1024} * 1024;

// The rebuilt download gives way to the whole one; why is for the run log.
struct WholeDownloadInstead {
    std::string why;
};

// Ends one request before its body: the next request asks in another way.
struct RequestEnded {};

// A cached package open for copying, with its central directory.
struct CachedFile {
    std::string path;
    std::unique_ptr<FileArchiveBytes> bytes;
};

// Passes the body to a function, as it comes.
template <typename Take> class BodyTo : public BodySink {
public:
    explicit BodyTo(Take take) : take_(std::move(take)) {}
    void Write(std::string_view bytes) override { take_(bytes); }

private:
    Take take_;
};

class RebuiltDownload : public RebuildOutput {
public:
    RebuiltDownload(HttpAddress address, const std::string& localPath,
                    std::span<const std::string> cachedPackages, TransferProgress* progress,
                    const DownloadOptions& options, DownloadNotes* notes)
        : address_(std::move(address)), cachedPaths_(cachedPackages.begin(), cachedPackages.end()),
          progress_(progress), options_(options), notes_(notes),
          part_(localPath, options.makePartFile),
          room_(DownloadRoom::ForFile(localPath, options.freeSpace, options.reserve)) {}

    bool Run() {
        try {
            ReadPackageEnd();
            const DeltaPlan plan = Plan();
            Fetch(plan);
            Finish(plan);
            return true;
        } catch (const WholeDownloadInstead& instead) {
            Note("Downloading the whole package instead of rebuilding it: " + instead.why);
        } catch (const DamagedPackageError& error) {
            Note("Rebuilt package deleted, downloading the whole package: " + error.Message());
        } catch (const PackageSignatureError& error) {
            Note("Rebuilt package deleted, downloading the whole package: " + error.Message());
        }
        part_.Discard();
        if (progress_ != nullptr) {
            progress_->StartWhole();
        }
        return false;
    }

    void Copy(const RebuildStep& step) override {
        FileArchiveBytes& source = *cached_[step.source].bytes;
        for (std::uint64_t done = 0; done < step.target.length;) {
            if (progress_ != nullptr && progress_->Cancelled()) {
                throw TransferCancelled("The transfer was stopped");
            }
            const auto piece = static_cast<std::size_t>(
                std::min<std::uint64_t>(kCopyPieceSize, step.target.length - done));
            const std::string bytes = source.Read(step.sourceOffset + done, piece);
            room_.RequireRoomToWrite(bytes.size(), part_.Size(), size_);
            part_.Write(bytes);
            done += piece;
        }
    }

    void Write(std::string_view bytes) override {
        room_.RequireRoomToWrite(bytes.size(), part_.Size(), size_);
        part_.Write(bytes);
        // The package's end was counted when it came.
        if (progress_ != nullptr && !writingEnd_) {
            progress_->AddReceived(bytes.size());
        }
    }

private:
    // The last bytes of the package, with its length and validator; a second request when its
    // central directory begins before them.
    void ReadPackageEnd() {
        std::string end = FetchEnd();
        for (bool askedBefore = false;; askedBefore = true) {
            PackageEndReading reading;
            try {
                reading = ::ReadPackageEnd(size_, size_ - end.size(), end);
            } catch (const NotWholeZipArchive& error) {
                throw WholeDownloadInstead{error.Message()};
            }
            if (reading.package) {
                package_ = std::move(*reading.package);
                end_ = std::move(end);
                return;
            }
            if (askedBefore) {
                throw WholeDownloadInstead{"the package's central directory could not be read"};
            }
            end.insert(0,
                       FetchBefore({reading.neededFrom, size_ - end.size() - reading.neededFrom}));
        }
    }

    // The package's last kPackageEndRequestSize bytes, or all of a smaller one.
    std::string FetchEnd() {
        std::string end;
        for (;;) {
            end.clear();
            BodyTo sink([this, &end](std::string_view bytes) {
                if (end.size() + bytes.size() > kPackageEndRequestSize) {
                    throw WholeDownloadInstead{"the server sent more than the package's end"};
                }
                end.append(bytes);
                received_ += bytes.size();
            });
            const auto check = [this](const HttpResponseHead& head) {
                // A package the server does not have fails as its whole download would.
                if (head.statusCode != kOk && head.statusCode != kPartialContent &&
                    head.statusCode != kRangeNotSatisfiable) {
                    RequireSuccess(head);
                }
                if (head.statusCode == kOk) {
                    throw WholeDownloadInstead{"the server does not serve ranges (" +
                                               head.statusLine + ")"};
                }
                const std::optional<std::string_view> value = OnlyValue(head, "Content-Range");
                const std::optional<ContentRange> range =
                    value ? ParseContentRange(*value) : std::nullopt;
                if (head.statusCode != kPartialContent || !range || !range->total ||
                    range->last + 1 != *range->total) {
                    throw WholeDownloadInstead{"the server did not send the package's end (" +
                                               head.statusLine + ")"};
                }
                validator_ = ValidatorOf(head);
                if (validator_.empty()) {
                    throw WholeDownloadInstead{
                        "the server names no validator (ETag or Last-Modified) for the package"};
                }
                size_ = *range->total;
                endOffset_ = range->first;
            };
            if (Attempt(BuildRangeRequest(address_,
                                          "bytes=-" + std::to_string(kPackageEndRequestSize), ""),
                        sink, check)) {
                break;
            }
        }
        if (end.size() != size_ - endOffset_) {
            throw WholeDownloadInstead{"the server sent less than the package's end"};
        }
        if (progress_ != nullptr) {
            progress_->AddReceived(end.size());
        }
        return end;
    }

    // The bytes of range, in one request.
    std::string FetchBefore(const ByteRange& range) {
        std::string bytes;
        for (;;) {
            bytes.clear();
            BodyTo sink([this, &bytes, &range](std::string_view piece) {
                if (bytes.size() + piece.size() > range.length) {
                    throw WholeDownloadInstead{"the server sent more than the range asked"};
                }
                bytes.append(piece);
                received_ += piece.size();
            });
            const auto check = [this, &range](const HttpResponseHead& head) {
                const RangeAnswer answer = JudgeRangeAnswer(head, 1, size_, validator_);
                if (answer.kind != RangeAnswerKind::OnePart ||
                    answer.range->first != range.offset || answer.range->last + 1 != range.End()) {
                    throw WholeDownloadInstead{
                        answer.why.empty() ? "the server sent other bytes than asked" : answer.why};
                }
            };
            if (Attempt(
                    BuildRangeRequest(address_, RangeHeaderValue(std::span(&range, 1)), validator_),
                    sink, check)) {
                break;
            }
        }
        if (bytes.size() != range.length) {
            throw WholeDownloadInstead{"the server sent less than the range asked"};
        }
        if (progress_ != nullptr) {
            progress_->AddReceived(bytes.size());
        }
        return bytes;
    }

    DeltaPlan Plan() {
        std::vector<CachedPackage> described;
        for (const std::string& path : cachedPaths_) {
            try {
                auto bytes = std::make_unique<FileArchiveBytes>(path);
                std::vector<PackageEntry> entries = ZipDirectoryEntries(*bytes);
                described.push_back(DescribeCachedPackage(*bytes, std::move(entries)));
                cached_.push_back({.path = path, .bytes = std::move(bytes)});
            } catch (const std::exception&) {
                // A cached package that cannot be read gives nothing to the plan.
            }
        }
        if (described.empty()) {
            throw WholeDownloadInstead{"no cached package could be read"};
        }
        DeltaDecision decision = PlanDelta(package_, described, {});
        if (!decision.plan) {
            throw WholeDownloadInstead{decision.whyWhole};
        }
        const DeltaPlan& plan = *decision.plan;
        for (std::size_t source = 0; source < cached_.size(); ++source) {
            if (plan.reusedPerSource[source] > 0) {
                Note("Rebuilding the package from the cached \"" + cached_[source].path +
                     "\": " + std::to_string(plan.reusedPerSource[source]) + " entries reused");
            }
        }
        Note("Rebuilding the package: " + std::to_string(plan.reusedEntries) + " entries reused, " +
             std::to_string(plan.fetchedEntries) + " entries fetched, " +
             std::to_string(plan.FetchedBytes()) + " of " + std::to_string(size_) +
             " bytes to fetch in " + std::to_string(requests_ + plan.requests.size()) +
             " requests");
        room_.RequireRoomForPackage(size_, 0);
        if (progress_ != nullptr) {
            progress_->RestartAt(end_.size());
            progress_->ExpectRebuild(plan.FetchedBytes(), plan.CopiedBytes());
        }
        return std::move(*decision.plan);
    }

    // Fetches the planned ranges, as many in each request as the server turns out to serve, and
    // writes the package with them. The first request has a connection of its own; once its
    // answer has shown how many ranges the server serves, the rest go out on a connection kept
    // open, several awaiting their answers at once (not through a proxy, where each request
    // keeps a connection of its own).
    void Fetch(const DeltaPlan& plan) {
        OrderedRebuild rebuild(RebuildOrder(plan), *this);
        RequestLimits limits;
        bool limitShown = false;
        const bool proxied = GoesThroughProxy(address_, StopOf(progress_));
        for (;;) {
            rebuild.CopyWhatFollows();
            const std::vector<ByteRange> missing = rebuild.Unwritten(plan.fetches);
            if (missing.empty()) {
                break;
            }
            const std::uint64_t before = rebuild.Written();
            const Outcome outcome =
                limitShown && !proxied
                    ? FetchPipelined(missing, rebuild, limits)
                    : FetchRanges(PackRequests(missing, limits).front(), rebuild, limits);
            if (outcome == Outcome::Answered && rebuild.Written() == before) {
                if (limits.maxRangesPerRequest == 1) {
                    throw WholeDownloadInstead{"the server did not send the ranges asked"};
                }
                Note("The server sent none of the bytes next in the package: asking for one "
                     "range per request");
                limits.maxRangesPerRequest = 1;
            }
            limitShown = limitShown || outcome == Outcome::Answered;
        }
        writingEnd_ = true;
        rebuild.Receive(plan.tail.offset, end_);
        if (!rebuild.Whole()) {
            throw WholeDownloadInstead{"the planned package could not be written whole"};
        }
        end_.clear();
    }

    // How a request for ranges ended.
    enum class Outcome : std::uint8_t {
        Answered, // its answer was read
        Refused,  // the server takes one range per request only
        Broke,    // to be tried again
    };

    // The answer to one request for the ranges asked: its head judged, each part checked against
    // the ranges asked and the bytes asked that it brings handed to the rebuild.
    class RangesAnswer : public BodySink {
    public:
        RangesAnswer(RebuiltDownload& download, const std::vector<ByteRange>& asked,
                     OrderedRebuild& rebuild, RequestLimits& limits)
            : download_(download), asked_(asked), coverage_(asked, download.size_),
              rebuild_(rebuild), limits_(limits), parts_(*this) {}

        void Write(std::string_view bytes) override {
            download_.received_ += bytes.size();
            if (!reader_) {
                TakePart(bytes);
            } else if (!reader_->Done()) {
                reader_->Feed(bytes);
            }
        }

        void Check(const HttpResponseHead& head) {
            RangeAnswer answer;
            try {
                answer =
                    JudgeRangeAnswer(head, asked_.size(), download_.size_, download_.validator_);
            } catch (const HttpStatusError& error) {
                throw WholeDownloadInstead{"the server answered a range request with " +
                                           error.Message()};
            }
            switch (answer.kind) {
            case RangeAnswerKind::WholeDownload:
                throw WholeDownloadInstead{answer.why};
            case RangeAnswerKind::OneRangePerRequest:
                download_.Note("The server refused several ranges in one request (" +
                               head.statusLine + "): asking for one range per request");
                limits_.maxRangesPerRequest = 1;
                throw RequestEnded{};
            case RangeAnswerKind::OnePart:
                kept_ = coverage_.Accept(*answer.range);
                at_ = answer.range->first;
                break;
            case RangeAnswerKind::Multipart:
                reader_.emplace(answer.boundary, parts_);
                break;
            }
        }

        // After the body: a multipart body must have ended, and a server that served fewer of
        // the ranges than asked is asked for no more in one request.
        void Finish() {
            if (reader_) {
                reader_->Finish();
            }
            if (const std::optional<std::size_t> served = coverage_.ServedRangeLimit();
                served && *served < limits_.maxRangesPerRequest && *served < asked_.size()) {
                download_.Note("The server served only the first " + std::to_string(*served) +
                               " of " + std::to_string(asked_.size()) +
                               " ranges asked in one request: asking for " +
                               std::to_string(*served) + " at most");
                limits_.maxRangesPerRequest = *served;
            }
        }

    private:
        // The parts of a multipart answer, each kept where it overlaps the ranges asked.
        class Parts : public ByterangesSink {
        public:
            explicit Parts(RangesAnswer& answer) : answer_(answer) {}

            void BeginPart(const ContentRange& range) override {
                answer_.kept_ = answer_.coverage_.Accept(range);
                answer_.at_ = range.first;
            }
            void Write(std::string_view bytes) override { answer_.TakePart(bytes); }
            void EndPart() override { answer_.kept_.clear(); }

        private:
            RangesAnswer& answer_;
        };

        void TakePart(std::string_view bytes) {
            for (const ByteRange& range : kept_) {
                const std::uint64_t from = std::max(range.offset, at_);
                const std::uint64_t to = std::min(range.End(), at_ + bytes.size());
                if (from < to) {
                    rebuild_.Receive(from, bytes.substr(static_cast<std::size_t>(from - at_),
                                                        static_cast<std::size_t>(to - from)));
                }
            }
            at_ += bytes.size();
        }

        RebuiltDownload& download_;
        const std::vector<ByteRange>& asked_;
        RangeCoverage coverage_;
        OrderedRebuild& rebuild_;
        RequestLimits& limits_;
        Parts parts_;
        std::optional<ByterangesReader> reader_;
        std::vector<ByteRange> kept_; // of the part that comes now
        std::uint64_t at_ = 0;        // where the part's next byte belongs
    };

    // One request for the ranges asked, on a connection of its own.
    Outcome FetchRanges(const std::vector<ByteRange>& asked, OrderedRebuild& rebuild,
                        RequestLimits& limits) {
        RangesAnswer answer(*this, asked, rebuild, limits);
        try {
            if (!Attempt(BuildRangeRequest(address_, RangeHeaderValue(asked), validator_), answer,
                         [&answer](const HttpResponseHead& head) { answer.Check(head); })) {
                return Outcome::Broke;
            }
            answer.Finish();
        } catch (const RequestEnded&) {
            return Outcome::Refused;
        } catch (const MalformedResponseError& error) {
            throw WholeDownloadInstead{"the server's answer to a range request is damaged: " +
                                       error.Message()};
        }
        return Outcome::Answered;
    }

    // The requests for the ranges missing on one connection kept open, until they are all
    // answered, the server closes the connection, or an answer leaves ranges of its request
    // unwritten (the requests after it would bring bytes out of turn). What was not answered is
    // asked again on the next connection; a connection that ends after it brought bytes of the
    // package counts as no retry.
    Outcome FetchPipelined(const std::vector<ByteRange>& missing, OrderedRebuild& rebuild,
                           RequestLimits& limits) {
        std::vector<PipelinedRequest> requests;
        for (std::vector<ByteRange>& asked : PackRequests(missing, limits)) {
            std::string text = BuildRangeRequest(address_, RangeHeaderValue(asked), validator_);
            requests.push_back({.ranges = std::move(asked), .text = std::move(text)});
        }
        RequestPipeline pipeline(std::move(requests));
        const std::uint64_t before = rebuild.Written();
        try {
            KeptHttpConnection connection(address_, options_.limits, StopOf(progress_));
            for (;;) {
                const RequestPipeline::Batch batch = pipeline.TakeToSend();
                if (batch.count > 0) {
                    requests_ += batch.count;
                    connection.Send(batch.text);
                }
                if (!pipeline.Awaiting()) {
                    return Outcome::Answered;
                }
                const std::vector<ByteRange>& asked = pipeline.Oldest().ranges;
                RangesAnswer answer(*this, asked, rebuild, limits);
                const bool open = connection.ReadAnswer(
                    answer, [&answer](const HttpResponseHead& head) { answer.Check(head); });
                answer.Finish();
                const bool whole = rebuild.Unwritten(asked).empty();
                pipeline.Answered();
                if (!open || !whole) {
                    return Outcome::Answered;
                }
            }
        } catch (const RequestEnded&) {
            return Outcome::Refused;
        } catch (const MalformedResponseError& error) {
            throw WholeDownloadInstead{"the server's answer to a range request is damaged: " +
                                       error.Message()};
        } catch (const EIdException& error) {
            if (rebuild.Written() > before && InterruptionOf(error)) {
                return Outcome::Answered;
            }
            WaitBeforeRetryOrThrow(error);
            return Outcome::Broke;
        }
    }

    // One exchange on a connection of its own; false when it broke and the retry waits allow
    // another.
    bool Attempt(const std::string& request, BodySink& sink, const ResponseHeadCheck& check) {
        ++requests_;
        try {
            PerformHttpExchange(address_, request, sink, check, options_.limits, StopOf(progress_));
            return true;
        } catch (const EIdException& error) {
            WaitBeforeRetryOrThrow(error);
            return false;
        }
    }

    // After an exchange failed with error: the wait before its retry when error is a transfer
    // that broke and the retry waits allow another; else error again.
    void WaitBeforeRetryOrThrow(const EIdException& error) {
        const std::optional<Interruption> interruption = InterruptionOf(error);
        if (!interruption || retries_ >= options_.retryWaits.size()) {
            throw;
        }
        const std::chrono::milliseconds wait = options_.retryWaits[retries_++];
        Note("Download interrupted while rebuilding the package at byte " +
             std::to_string(part_.Size()) + ": " + error.Message() + "; trying again in " +
             text::FromDuration(wait));
        WaitBeforeRetry(progress_, *interruption, wait, retries_, options_.retryWaits.size());
    }

    void Finish(const DeltaPlan& plan) {
        part_.Finish([this, &plan](const std::string& partPath) {
            std::string defect;
            {
                FileArchiveBytes rebuilt(partPath);
                defect = RebuiltHeadersDefect(rebuilt, plan);
            }
            if (!defect.empty()) {
                throw DamagedPackageError("The rebuilt package is not the server's: " + defect);
            }
            if (options_.check) {
                options_.check(partPath);
            }
        });
        Note("Package rebuilt: " + std::to_string(received_) + " bytes received in " +
             std::to_string(requests_) + " requests");
    }

    void Note(std::string note) {
        if (notes_ != nullptr) {
            notes_->push_back(std::move(note));
        }
    }

    HttpAddress address_;
    std::vector<std::string> cachedPaths_;
    TransferProgress* progress_;
    const DownloadOptions& options_;
    DownloadNotes* notes_;
    PartFile part_;
    DownloadRoom room_;
    std::vector<CachedFile> cached_;
    std::uint64_t size_ = 0;      // of the package
    std::uint64_t endOffset_ = 0; // where the bytes of the first answer begin
    std::string validator_;
    NewPackage package_;
    std::string end_; // the package's last bytes, from the directory or earlier on
    std::size_t requests_ = 0;
    std::size_t retries_ = 0;
    std::uint64_t received_ = 0; // the bodies of all answers
    bool writingEnd_ = false;
};

} // namespace

bool RebuildFromCache(const HttpAddress& address, const std::string& localPath,
                      std::span<const std::string> cachedPackages, TransferProgress* progress,
                      const DownloadOptions& options, DownloadNotes* notes) {
    return RebuiltDownload(address, localPath, cachedPackages, progress, options, notes).Run();
}
