/* A stand-in for the game: a small window that tells which revision was started, and from which
   working directory, and closes itself after a few seconds. */
#include <windows.h>

#include <stdio.h>

#define SHOW_FOR_MILLISECONDS 8000

static LRESULT CALLBACK DemoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    /* The timer and the title bar's close button take the same way out: DestroyWindow sends
       WM_DESTROY back to this procedure. */
    case WM_TIMER:
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        /* Puts WM_QUIT in the queue, for which GetMessageA returns 0 and the loop in WinMain ends;
           without it the process would outlive its window. */
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    char directory[MAX_PATH] = "";
    char text[MAX_PATH + 128];
    WNDCLASSA windowClass = {0};
    HWND window;
    MSG message;
    (void)previous;
    (void)commandLine;

    GetCurrentDirectoryA(sizeof directory, directory);
    /* The 128 characters beyond MAX_PATH leave room for the fixed wording, and snprintf cuts a
       longer text instead of overrunning. */
    snprintf(text, sizeof text, "Trolvik @REVISION@ is running.\r\nWorking directory: %s", directory);

    windowClass.lpfnWndProc = DemoWindowProc;
    windowClass.hInstance = instance;
    /* Windows wants a system colour index plus one here, so that no colour is mistaken for a null
       brush. */
    windowClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "TrolvikDemoGame";
    RegisterClassA(&windowClass);

    window = CreateWindowA("TrolvikDemoGame", "Trolvik @REVISION@ (demo game)",
                           WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 200, 200, 480, 120, NULL, NULL,
                           instance, NULL);
    CreateWindowA("STATIC", text, WS_CHILD | WS_VISIBLE, 16, 16, 440, 48, window, NULL, instance,
                  NULL);
    ShowWindow(window, show);
    /* The timer would repeat every 8000 ms, but its first tick destroys the window, and the timer
       with it. */
    SetTimer(window, 1, SHOW_FOR_MILLISECONDS, NULL);

    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
