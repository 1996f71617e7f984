/*
 * Manages the partly downloaded file beside a target, from its first byte or from a part kept
 * earlier until it is finished, kept or dropped. A set file_ means that this object answers for
 * the file at path_, and the destructor deletes that file. Finishing and keeping therefore clear
 * file_ only once the file is in its final place. A part is of use to a later run only together
 * with its record.
 */
#include "lookup/part_file.h"

#include "platform/files.h"
#include "platform/input_file.h"
#include "platform/system_error.h"

#include <exception>

namespace {

// The record of the part kept for target; nothing, with the reason in whyNot, when there is no
// whole record to read.
std::optional<PartRecord> ReadKeptRecord(const std::string& target, std::string& whyNot) {
    const std::string recordPath = KeptPartRecordPath(target);
    if (!platform::FileExists(recordPath)) {
        whyNot = "its record is missing";
        return std::nullopt;
    }
    try {
        std::optional<PartRecord> record = ParsePartRecord(platform::ReadFileBytes(recordPath));
        if (!record) {
            whyNot = "its record cannot be read";
        }
        return record;
    } catch (const SystemError& error) {
        whyNot = error.Message();
        return std::nullopt;
    }
}

} // namespace

PartFile::PartFile(std::string target, PartFileMaker makePartFile)
    : target_(std::move(target)), makePartFile_(std::move(makePartFile)) {
}

PartFile::~PartFile() {
    Discard();
}

std::optional<PartRecord> PartFile::TakeKept(const std::string& url, std::int64_t now,
                                             std::string& whyNot) {
    const std::string partPath = KeptPartPath(target_);
    const std::string recordPath = KeptPartRecordPath(target_);
    // A record without its part is useless and is removed. whyNot is left alone, since there was
    // nothing to refuse.
    if (!platform::FileExists(partPath)) {
        platform::DeleteFileQuietly(recordPath);
        return std::nullopt;
    }
    std::optional<PartRecord> record = ReadKeptRecord(target_, whyNot);
    // The record goes before the part is written to again. If the run breaks off without keeping
    // the part, the next one finds no record and deletes the part instead of trusting an outdated
    // description.
    platform::DeleteFileQuietly(recordPath);
    try {
        if (record) {
            const std::uint64_t size = platform::OpenInputFile(partPath)->Size();
            whyNot = PartRecordMismatch(*record, url, size, now);
            if (whyNot.empty()) {
                file_ = platform::OpenFileForAppending(partPath);
                path_ = partPath;
                size_ = size;
                return record;
            }
        }
    } catch (const SystemError& error) {
        whyNot = error.Message();
    }
    // Reached when the record is missing or unreadable, does not fit, or the part cannot be
    // opened. Deleting the part makes the download start from its first byte.
    platform::DeleteFileQuietly(partPath);
    return std::nullopt;
}

void PartFile::Write(std::string_view bytes) {
    File().Write(bytes);
    size_ += bytes.size();
}

void PartFile::Discard() noexcept {
    if (file_ != nullptr) {
        file_.reset();
        platform::DeleteFileQuietly(path_);
    }
    size_ = 0;
}

void PartFile::Finish(const FinishedFileCheck& check) {
    // File() creates the part if nothing was written, so an empty body still yields a file.
    // Closing comes before the check and the rename, which both work by path.
    File().Close();
    if (check) {
        check(path_);
    }
    // If the check or this move throws, file_ is still set and the destructor removes the part;
    // the target has not been replaced by it.
    platform::MoveFileReplacing(path_, target_);
    file_.reset();
}

bool PartFile::Keep(const PartRecord& record) noexcept {
    try {
        File().Close();
        const std::string keptPath = KeptPartPath(target_);
        // A part taken over from an earlier run already has the kept name and needs no move. After
        // a move path_ must follow at once, or a failure to save the record would make Discard
        // delete the old name and leave the part behind.
        if (path_ != keptPath) {
            platform::MoveFileReplacing(path_, keptPath);
            path_ = keptPath;
        }
        platform::SaveLinesToFile(PartRecordLines(record), KeptPartRecordPath(target_));
        file_.reset();
        return true;
    } catch (const std::exception&) {
        platform::DeleteFileQuietly(KeptPartRecordPath(target_));
        Discard();
        return false;
    }
}

platform::OutputFile& PartFile::File() {
    if (file_ == nullptr) {
        // The maker chooses the full name, so path_ is read back from the new file.
        file_ = makePartFile_(FreshPartPrefix(target_), std::string(kFreshPartSuffix));
        path_ = file_->Path();
    }
    return *file_;
}
