/* Stands in for the game in tools/benchmark-start.sh, a program without a console as the game is:
   tells the waiting benchmark that it runs, by setting the benchmark's named event, and ends at
   once. The updater starts the game without arguments, so the event's name is fixed. The
   nightlies of tools/benchmark-delta.sh carry it as their game, never started there. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    HANDLE started = OpenEventA(EVENT_MODIFY_STATE, FALSE, "TrolvikStartBenchmarkGameRuns");
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    if (started == NULL) {
        return 1;
    }
    SetEvent(started);
    CloseHandle(started);
    return 0;
}
