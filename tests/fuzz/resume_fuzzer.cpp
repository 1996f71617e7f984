// Feeds arbitrary bytes to what reads a kept part's record and a server's Content-Range. Besides
// the sanitizers' findings: a record that reads reads back the same once written again, and a
// range that reads is a range.

#include "lookup/part_record.h"
#include "lookup/resume_rules.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string AsFile(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

void CheckRecord(std::string_view bytes) {
    const std::optional<PartRecord> record = ParsePartRecord(bytes);
    if (record && ParsePartRecord(AsFile(PartRecordLines(*record))) != record) {
        std::abort();
    }
}

void CheckContentRange(std::string_view bytes) {
    const std::optional<ContentRange> range = ParseContentRange(bytes);
    if (range && (range->last < range->first || (range->total && range->last >= *range->total))) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckRecord(bytes);
    CheckContentRange(bytes);
    return 0;
}
