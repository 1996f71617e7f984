// Once the program has said so at its start, a library loaded by name comes from the system
// directory only: a library of that name beside the program is not loaded, and the system's own
// libraries still are. The program's late-loaded libraries are loaded this way on their first call.
// A program of its own, since the setting holds for the rest of the process.
#include "platform/library_loading.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Beside this test program, and nowhere in the system directory.
constexpr const char* kPlantedLibrary = "planted_library.dll";

TEST(LibraryLoading, OnlyFromTheSystemDirectoryOnceAsked) {
    // The planted library can be loaded from the program's folder, so that its absence below
    // means that the folder is not looked at.
    HMODULE planted = LoadLibraryExA(kPlantedLibrary, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    ASSERT_NE(planted, nullptr);
    FreeLibrary(planted);

    platform::LoadLibrariesOnlyFromSystemDirectory();

    EXPECT_EQ(LoadLibraryA(kPlantedLibrary), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    HMODULE system = LoadLibraryA("Secur32.dll");
    EXPECT_NE(system, nullptr);
    if (system != nullptr) {
        FreeLibrary(system);
    }
}

} // namespace
