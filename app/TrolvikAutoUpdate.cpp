#include "app/package_public_key.h"
#include "app/program_entry.h"
#include "app/supported_windows.h"
#include "platform/library_loading.h"

int main(int argc, char** argv) {
    platform::LoadLibrariesOnlyFromSystemDirectory();
    if (!RunsOnSupportedWindows()) {
        return 0;
    }
    try {
        RunTrolvikAutoUpdate(CommandLineArguments(argv + (argc > 0 ? 1 : 0), argv + argc),
                             {kPackagePublicKeyPem});
    } catch (...) {
        // Not even the arguments could be copied; the exit status is 0 all the same.
    }
    return 0;
}
