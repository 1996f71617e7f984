#include "lookup/file_download.h"

#include "platform/output_file.h"

#include <memory>

namespace {

// Collects the body in a partial file, created with the first byte of the body (or at the end of
// an empty one), so that a request that fails leaves no trace on disk.
class PartialFileSink : public BodySink {
public:
    explicit PartialFileSink(std::string target) : target_(std::move(target)) {}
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

    void Write(std::string_view bytes) override { File().Write(bytes); }

    void ReplaceTarget() {
        File().Close();
        platform::MoveFileReplacing(partPath_, target_);
        file_.reset();
    }

private:
    platform::OutputFile& File() {
        if (file_ == nullptr) {
            file_ = platform::CreateUniqueFile(target_ + ".part-", ".zip");
            partPath_ = file_->Path();
        }
        return *file_;
    }

    std::string target_;
    std::unique_ptr<platform::OutputFile> file_;
    std::string partPath_;
};

} // namespace

void TransferToFile(const std::string& url, const std::string& localPath,
                    const platform::TcpTimeLimits& limits) {
    PartialFileSink sink(localPath);
    PerformHttpGet(url, sink, limits);
    sink.ReplaceTarget();
}
