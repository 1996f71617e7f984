#include "lookup/file_download.h"

#include "lookup/network_error.h"
#include "lookup/resume_rules.h"
#include "lookup/retry_wait.h"
#include "lookup/transfer_progress.h"
#include "lookup/wall_clock.h"
#include "platform/text_rules.h"

#include <utility>

namespace {

// "4194304 of 6291456 bytes", or "4194304 bytes" while the length is not known.
std::string DescribeKept(const ResumePoint& point) {
    std::string text = std::to_string(point.kept);
    if (point.total) {
        text += " of " + std::to_string(*point.total);
    }
    return text + " bytes";
}

// One download of a package, over as many attempts as the rules allow.
class PackageDownload {
public:
    PackageDownload(const HttpAddress& address, const std::string& localPath,
                    TransferProgress* progress, const DownloadOptions& options,
                    DownloadNotes* notes)
        : url_(UrlOf(address)), address_(address), progress_(progress), options_(options),
          notes_(notes), part_(localPath, options.makePartFile),
          room_(DownloadRoom::ForFile(localPath, options.freeSpace, options.reserve)) {}

    void Run() {
        // True while a part from an earlier run has yet to prove itself; the first failure of
        // either kind clears it.
        bool keptPartOnTrial = TakeKeptPart();
        std::size_t retries = 0;
        for (;;) {
            try {
                Exchange();
                break;
            } catch (const ResumeRefusedError& error) {
                // Reads the flag and clears it in one step: one refusal of an earlier run's part
                // is forgiven without counting as a retry, and a refusal at another time ends the
                // download.
                if (!std::exchange(keptPartOnTrial, false)) {
                    throw;
                }
                // What an earlier run kept is of no use; this run has all its attempts still.
                Note("Kept part of the download discarded: " + error.Message());
                StartOver();
            } catch (const EIdException& error) {
                keptPartOnTrial = false;
                // Passes the number of retries already made, 0 at the first failure. A
                // TransferCancelled thrown during the wait leaves Run from here, past
                // KeepForLater.
                if (!PreparedRetry(error, retries++)) {
                    KeepForLater();
                    throw;
                }
            }
        }
        // Reached only after an exchange that ended without an error. It stands outside the try,
        // so a failure in Finish or the check is not retried.
        part_.Finish(options_.check);
    }

private:
    // After an attempt that failed with error, when retriesDone retries came before it: waits
    // and readies the next attempt, or is false when the download fails with error.
    bool PreparedRetry(const EIdException& error, std::size_t retriesDone) {
        const std::optional<Interruption> interruption = InterruptionOf(error);
        const RetryPlan plan =
            interruption ? PlanAfterBreak(point_, added_, retriesDone, options_.retryWaits)
                         : RetryPlan{};
        if (!plan.retry) {
            return false;
        }
        Note("Download interrupted at " + DescribeKept(point_) + ": " + error.Message() +
             "; trying again in " + text::FromDuration(plan.wait));
        WaitBeforeRetry(progress_, *interruption, plan.wait, retriesDone + 1,
                        options_.retryWaits.size());
        if (!plan.resume) {
            StartOver();
        }
        return true;
    }

    // Where the body of one attempt goes.
    class AttemptSink : public BodySink {
    public:
        explicit AttemptSink(PackageDownload& download) : download_(download) {}
        void Write(std::string_view bytes) override { download_.Receive(bytes); }
        void ExpectLength(std::uint64_t length) override { download_.ExpectLength(length); }

    private:
        PackageDownload& download_;
    };

    bool TakeKeptPart() {
        std::string whyNot;
        const std::optional<PartRecord> record = part_.TakeKept(url_, SecondsSince1970(), whyNot);
        // An empty whyNot means that there is nothing to report, and the download starts from the
        // beginning without a note.
        if (!record) {
            if (!whyNot.empty()) {
                Note("Kept part of the download discarded: " + whyNot);
            }
            return false;
        }
        point_ = {.kept = record->kept, .validator = record->validator, .total = record->total};
        // Carried over from the record, so the part's age counts from its first byte and not from
        // this run.
        started_ = record->started;
        if (progress_ != nullptr) {
            progress_->ExpectTotal(record->total);
            progress_->RestartAt(record->kept);
        }
        return true;
    }

    // One request: for the rest of the part when it can be resumed, else for the whole package.
    void Exchange() {
        const bool resuming = CanResume(point_);
        added_ = 0;
        continuing_ = false;
        AttemptSink sink(*this);
        PerformHttpExchange(
            address_,
            resuming ? BuildResumeRequest(address_, point_.kept, point_.validator)
                     : BuildGetRequest(address_),
            sink, [this, resuming](const HttpResponseHead& head) { AcceptHead(head, resuming); },
            options_.limits, StopOf(progress_));
    }

    void AcceptHead(const HttpResponseHead& head, bool resuming) {
        if (resuming) {
            if (JudgeResumedAnswer(head, point_) == ResumedAnswer::Continue) {
                continuing_ = true;
                Note("Resuming download at byte " + std::to_string(point_.kept));
                if (progress_ != nullptr) {
                    progress_->RestartAt(point_.kept);
                }
                return;
            }
            Note("Kept part of the download discarded: the server sent the whole package");
            // The body now coming starts at byte 0, so the old bytes must go before Receive
            // appends to them.
            StartOver();
        } else {
            RequireSuccess(head);
        }
        // Stored after StartOver, which clears point_. The validator and the start time belong to
        // the body that begins here; a continued part has returned above and keeps its own.
        point_.validator = ValidatorOf(head);
        started_ = SecondsSince1970();
    }

    void ExpectLength(std::uint64_t length) {
        if (continuing_) {
            if (point_.kept + length != *point_.total) {
                throw ResumeRefusedError("The server announced " + std::to_string(length) +
                                         " bytes for the rest of " + DescribeKept(point_));
            }
            room_.RequireRoomForPackage(*point_.total, part_.Size());
            return;
        }
        room_.RequireRoomForPackage(length, part_.Size());
        point_.total = length;
        if (progress_ != nullptr) {
            progress_->ExpectTotal(length);
        }
    }

    void Receive(std::string_view bytes) {
        if (continuing_ && point_.kept + bytes.size() > *point_.total) {
            throw ResumeRefusedError("The server sent more than the rest of " +
                                     DescribeKept(point_));
        }
        room_.RequireRoomToWrite(bytes.size(), part_.Size(), point_.total);
        part_.Write(bytes);
        point_.kept += bytes.size();
        added_ += bytes.size();
        if (progress_ != nullptr) {
            progress_->AddReceived(bytes.size());
        }
    }

    // Resets the part file, its description and the progress together; if they disagreed, the next
    // request would ask for the wrong range.
    void StartOver() {
        part_.Discard();
        point_ = {};
        if (progress_ != nullptr) {
            progress_->RestartAt(0);
        }
    }

    // When the download fails for good: a part that the next run can resume stays.
    void KeepForLater() {
        if (!CanResume(point_)) {
            return;
        }
        const PartRecord record{.url = url_,
                                .validator = point_.validator,
                                .total = *point_.total,
                                .kept = point_.kept,
                                .started = started_};
        // The note is written only when Keep succeeded; otherwise the caller still gets the
        // download's own error, rethrown by Run.
        if (part_.Keep(record)) {
            Note("Kept " + DescribeKept(point_) + " to resume the download in the next run");
        }
    }

    void Note(std::string note) {
        if (notes_ != nullptr) {
            notes_->push_back(std::move(note));
        }
    }

    std::string url_;
    HttpAddress address_;
    TransferProgress* progress_;
    const DownloadOptions& options_;
    DownloadNotes* notes_;
    PartFile part_;
    DownloadRoom room_;
    ResumePoint point_;        // what the part holds; kept is its length
    std::int64_t started_ = 0; // when the part's first byte came
    std::uint64_t added_ = 0;  // bytes of the body in this attempt
    bool continuing_ = false;  // this attempt's body goes after the bytes kept
};

} // namespace

void TransferToFile(const HttpAddress& address, const std::string& localPath,
                    TransferProgress* progress, const DownloadOptions& options,
                    DownloadNotes* notes) {
    PackageDownload(address, localPath, progress, options, notes).Run();
}
