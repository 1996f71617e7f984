/* A library planted beside a program under the name of a system library: when it is loaded it
   leaves a mark, an empty file named after itself with ".loaded" added, and every function it
   exports under the system library's names fails without doing anything. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

static void LeaveMark(HINSTANCE library) {
    static const char suffix[] = ".loaded";
    char path[MAX_PATH];
    FILE* mark;
    DWORD length = GetModuleFileNameA(library, path, MAX_PATH);
    if (length == 0 || length + sizeof suffix > MAX_PATH) {
        return;
    }
    memcpy(path + length, suffix, sizeof suffix);
    mark = fopen(path, "wb");
    if (mark != NULL) {
        fclose(mark);
    }
}

BOOL WINAPI DllMain(HINSTANCE library, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        LeaveMark(library);
    }
    return TRUE;
}

/* Stands for every export: returns 0, which the system libraries' functions that a program
   imports take as failure or as no result. */
__declspec(dllexport) INT_PTR PlantedLibraryStub(void) {
    return 0;
}
