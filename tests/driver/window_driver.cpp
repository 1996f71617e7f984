// A driver for end-to-end runs: a separate process that finds the program's windows by their
// captions, prints their texts and presses their buttons, the way a user would meet them. The
// program under test has no code path of its own for it.
//
//   window_driver wait  CAPTION [SECONDS]          waits until a window with CAPTION is shown
//   window_driver press CAPTION BUTTON [SECONDS]   waits for it, prints its texts, presses BUTTON
//   window_driver gone  CAPTION [SECONDS]          waits until no window with CAPTION is shown
// Exit status 0 on success, 1 when the time ran out, 2 on wrong usage.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string WindowText(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A button's caption as the user reads it: "&&" is one ampersand, a single one marks a key.
std::string VisibleCaption(const std::string& caption) {
    std::string visible;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
        }
        visible += caption[i];
    }
    return visible;
}

HWND FindShownWindow(const std::string& caption) {
    struct Search {
        const std::string* caption;
        HWND found;
    } search{&caption, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            if (IsWindowVisible(window) && WindowText(window) == *s->caption) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> Children(HWND window) {
    std::vector<HWND> children;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM parameter) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

HWND WaitForWindow(const std::string& caption, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (HWND window = FindShownWindow(caption)) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "window_driver: no window \"%s\" within %d s\n", caption.c_str(), seconds);
    return nullptr;
}

void PrintTexts(HWND window) {
    std::printf("[%s]\n", WindowText(window).c_str());
    for (HWND child : Children(window)) {
        const std::string text = WindowText(child);
        if (!text.empty()) {
            std::printf("  %s\n", text.c_str());
        }
    }
    std::fflush(stdout);
}

bool Press(HWND window, const std::string& button) {
    for (HWND child : Children(window)) {
        char className[32] = "";
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "Button") == 0 && VisibleCaption(WindowText(child)) == button) {
            PostMessageA(child, BM_CLICK, 0, 0);
            return true;
        }
    }
    std::fprintf(stderr, "window_driver: no button \"%s\"\n", button.c_str());
    return false;
}

int Seconds(int argc, char** argv, int index) {
    return argc > index ? std::atoi(argv[index]) : 60;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 2 ? argv[1] : "";
    if (command == "wait") {
        return WaitForWindow(argv[2], Seconds(argc, argv, 3)) ? 0 : 1;
    }
    if (command == "press" && argc > 3) {
        HWND window = WaitForWindow(argv[2], Seconds(argc, argv, 4));
        if (window == nullptr) {
            return 1;
        }
        PrintTexts(window);
        return Press(window, argv[3]) ? 0 : 1;
    }
    if (command == "gone") {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(Seconds(argc, argv, 3));
        while (FindShownWindow(argv[2]) != nullptr) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return 0;
    }
    std::fprintf(stderr, "usage: window_driver wait|press|gone CAPTION [BUTTON] [SECONDS]\n");
    return 2;
}
