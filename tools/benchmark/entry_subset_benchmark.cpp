// Makes the archive that an update hands the unzip tool when only some entries changed: every
// STEP-th entry of PACKAGE, copied as the program copies them, kept as KEPT for
// tools/benchmark-unpack.sh to time its unpacking against the whole package's.

#include "lookup/zip_file_check.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "updater/entry_subset_file.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: entry_subset_benchmark PACKAGE STEP KEPT\n");
        return 2;
    }
    try {
        const std::size_t entries = ZipFileEntries(argv[1]).size();
        const std::size_t step = std::stoul(argv[2]);
        std::vector<std::size_t> chosen;
        for (std::size_t place = step / 2; place < entries; place += step) {
            chosen.push_back(place);
        }
        const EntrySubsetFile subset(argv[1], chosen);
        if (!platform::CopyFileReplacing(subset.Path(), argv[3])) {
            std::fprintf(stderr, "cannot keep the archive as %s\n", argv[3]);
            return 1;
        }
        std::printf("entries=%zu chosen=%zu\n", entries, chosen.size());
        return 0;
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.Message().c_str());
        return 1;
    }
}
