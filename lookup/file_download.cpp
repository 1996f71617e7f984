#include "lookup/file_download.h"

#include "lookup/transfer_progress.h"
#include "platform/output_file.h"

#include <memory>

namespace {

// Collects the body in a partial file, created with the first byte of the body (or at the end of
// an empty one), so that a request that fails leaves no trace on disk.
class PartialFileSink : public BodySink {
public:
    PartialFileSink(std::string target, PartFileMaker makePartFile, TransferProgress* progress)
        : target_(std::move(target)), makePartFile_(std::move(makePartFile)), progress_(progress) {}
    PartialFileSink(const PartialFileSink&) = delete;
    PartialFileSink& operator=(const PartialFileSink&) = delete;
    PartialFileSink(PartialFileSink&&) = delete;
    PartialFileSink& operator=(PartialFileSink&&) = delete;

    ~PartialFileSink() override {
        if (file_ != nullptr) {
            file_.reset();
            platform::DeleteFileQuietly(partPath_);
        }
    }

    void Write(std::string_view bytes) override {
        File().Write(bytes);
        if (progress_ != nullptr) {
            progress_->AddReceived(bytes.size());
        }
    }

    void ExpectLength(std::uint64_t length) override {
        if (progress_ != nullptr) {
            progress_->ExpectTotal(length);
        }
    }

    void ReplaceTarget(const FinishedFileCheck& check) {
        File().Close();
        if (check) {
            check(partPath_);
        }
        platform::MoveFileReplacing(partPath_, target_);
        file_.reset();
    }

private:
    platform::OutputFile& File() {
        if (file_ == nullptr) {
            file_ = makePartFile_(target_ + ".part-", ".zip");
            partPath_ = file_->Path();
        }
        return *file_;
    }

    std::string target_;
    PartFileMaker makePartFile_;
    TransferProgress* progress_;
    std::unique_ptr<platform::OutputFile> file_;
    std::string partPath_;
};

} // namespace

void TransferToFile(const std::string& url, const std::string& localPath,
                    TransferProgress* progress, const platform::TcpTimeLimits& limits,
                    const FinishedFileCheck& check, const PartFileMaker& makePartFile) {
    PartialFileSink sink(localPath, makePartFile, progress);
    PerformHttpGet(url, sink, limits, progress != nullptr ? &progress->Stop() : nullptr);
    sink.ReplaceTarget(check);
}
