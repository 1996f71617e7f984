#pragma once

#include "lookup/game_folder.h"
#include "lookup/part_record.h"
#include "platform/output_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Refuses a finished download, by throwing, before it takes the place of the target; it is given
// the path of the finished part file.
using FinishedFileCheck = std::function<void(const std::string& partPath)>;

// Creates the part file a download streams into: on disk in the program; a test hands a stand-in
// that fails its writes, as a full disk does.
using PartFileMaker =
    std::function<std::unique_ptr<platform::OutputFile>(const std::string&, const std::string&)>;

// The file a download of target writes into, beside target, and what becomes of it: it replaces
// target when finished, it is kept with its record for a later run, or it goes when the object
// does. A new part file is created with the first byte (or at the end of an empty body) under a
// name of its own ending in ".zip", so that the cache cleaner sweeps one left behind by a crash.
class PartFile {
public:
    PartFile(std::string target, PartFileMaker makePartFile);
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    PartFile(PartFile&&) = delete;
    PartFile& operator=(PartFile&&) = delete;
    ~PartFile();

    // Goes on with the part an earlier run kept of url, when its record fits (PartRecordMismatch at
    // the time now) and returns the record; the record file goes, written anew if the part is kept
    // again. A part that does not fit goes with its record, and why is in whyNot; with nothing
    // kept, whyNot stays empty.
    [[nodiscard]] std::optional<PartRecord> TakeKept(const std::string& url, std::int64_t now,
                                                     std::string& whyNot);

    void Write(std::string_view bytes);
    [[nodiscard]] std::uint64_t Size() const noexcept { return size_; }

    // Drops what was written: the next byte is the first of a new part file.
    void Discard() noexcept;

    // Closes the part, has check look at it, then puts it in the place of target in one rename.
    void Finish(const FinishedFileCheck& check);

    // Leaves the part with record beside it for a later run. Never throws: a part that cannot be
    // kept goes, and the result is false.
    bool Keep(const PartRecord& record) noexcept;

private:
    platform::OutputFile& File();

    std::string target_;
    PartFileMaker makePartFile_;
    std::unique_ptr<platform::OutputFile> file_;
    std::string path_;
    std::uint64_t size_ = 0;
};
