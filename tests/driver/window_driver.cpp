// A driver for end-to-end runs: a separate process that finds the program's windows by their
// captions, prints their texts, ticks their check boxes and presses their buttons, the way a user
// would meet them. The program under test has no code path of its own for it.
//
//   window_driver [--desktop NAME] COMMAND CAPTION ...
//     wait  CAPTION [SECONDS]            waits until a window with CAPTION is shown
//     press CAPTION BUTTON [SECONDS]     waits for it, prints its texts, presses BUTTON
//     tick  CAPTION CHECKBOX [SECONDS]   waits for it and ticks CHECKBOX
//     type  CAPTION LABEL TEXT [SECONDS] waits for it and types TEXT into the field after LABEL
//     gone  CAPTION [SECONDS]            waits until no window with CAPTION is shown
//     read  CAPTION [SECONDS]            waits for it and prints what a screen reader reads there
//     progress CAPTION [SECONDS]         waits for a window with CAPTION and a progress bar, then
//                                        until it is gone asks it for an answer every 200 ms and
//                                        prints "answer_ms=N position=P" for each time
//     cancel CAPTION [SECONDS]           waits until its progress bar has moved, presses Cancel
// --desktop looks at the windows of a Wine desktop made by "explorer /desktop=NAME,...", which a
// program on the default desktop does not see. Texts are printed as "[caption]", then one block per
// control, each of its lines indented by two spaces; a check box shows "[x] " or "[ ] " first, a
// radio button "(*) " or "( ) "; a password field shows nothing.
// "read" takes each control's name and value from the accessibility interface of its window, as
// assistive tools do, and a window without a title by the text of one of its controls; while the
// program is busy and cannot answer, it reads the texts the system keeps for the windows.
// Exit status 0 on success, 1 when the time ran out or the control is missing, 2 on wrong usage.
#include "platform/win32/scoped_handles.h"
#include "tests/driver/accessible_text.h"

#include <objbase.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct CloseDesktopRelease {
    void operator()(HDESK desktop) const noexcept { CloseDesktop(desktop); }
};
using UniqueDesktop = platform::win32::UniqueHandle<HDESK, CloseDesktopRelease>;

constexpr auto kPollInterval = std::chrono::milliseconds(100);
// Long enough for a program that pumps its messages; a program stuck in a blocking call is not.
constexpr UINT kReplyMilliseconds = 2000;

// The caption of a top-level window: the system keeps it for every process.
std::string Caption(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The text of a control of another process, which only the control itself knows (an edit
// control's text, for one). Falls back to what the system keeps when the program does not answer.
std::string ControlText(HWND control) {
    DWORD_PTR length = 0;
    if (SendMessageTimeoutA(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kReplyMilliseconds,
                            &length) == 0) {
        return Caption(control);
    }
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    if (SendMessageTimeoutA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                            SMTO_ABORTIFHUNG, kReplyMilliseconds, &copied) == 0) {
        return Caption(control);
    }
    text.resize(copied);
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

bool IsButtonClass(HWND control) {
    char className[32] = "";
    GetClassNameA(control, className, sizeof className);
    return lstrcmpiA(className, "Button") == 0;
}

LONG ButtonType(HWND control) {
    return IsButtonClass(control)
               ? static_cast<LONG>(GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK)
               : -1;
}

bool IsCheckBox(HWND control) {
    const LONG type = ButtonType(control);
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

bool IsRadioButton(HWND control) {
    const LONG type = ButtonType(control);
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsTicked(HWND checkBox) {
    DWORD_PTR state = 0;
    return SendMessageTimeoutA(checkBox, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kReplyMilliseconds,
                               &state) != 0 &&
           state == BST_CHECKED;
}

// The Wine desktop named by --desktop, opened once it exists; none means the driver's own desktop.
struct DesktopChoice {
    std::string name;
    UniqueDesktop handle;
};
DesktopChoice desktopChoice;

// Visits nothing while the desktop that was asked for does not exist yet.
void EnumTopLevelWindows(WNDENUMPROC visit, LPARAM parameter) {
    if (desktopChoice.name.empty()) {
        EnumWindows(visit, parameter);
        return;
    }
    if (!desktopChoice.handle) {
        desktopChoice.handle.reset(OpenDesktopA(desktopChoice.name.c_str(), 0, FALSE,
                                                DESKTOP_ENUMERATE | DESKTOP_READOBJECTS));
    }
    if (desktopChoice.handle) {
        EnumDesktopWindows(desktopChoice.handle.get(), visit, parameter);
    }
}

// A top-level window's own visibility. IsWindowVisible also asks about the desktop window above it,
// which Wine reports as hidden for a desktop other than the caller's.
bool IsShown(HWND window) {
    return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0;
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

// A window without a title, such as a notice, is known by what it says.
bool ShowsText(HWND window, const std::string& text) {
    if (!Caption(window).empty()) {
        return false;
    }
    for (HWND child : Children(window)) {
        if (Caption(child) == text) {
            return true;
        }
    }
    return false;
}

// The first shown window with that caption (or, with orUntitledShowing, an untitled one showing
// it) for which alsoWanted, when given, holds.
HWND FindShownWindow(const std::string& caption, bool orUntitledShowing = false,
                     const std::function<bool(HWND)>& alsoWanted = {}) {
    struct Search {
        const std::string* caption;
        bool orUntitledShowing;
        const std::function<bool(HWND)>* alsoWanted;
        HWND found;
    } search{&caption, orUntitledShowing, &alsoWanted, nullptr};
    EnumTopLevelWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            if (IsShown(window) &&
                (Caption(window) == *s->caption ||
                 (s->orUntitledShowing && ShowsText(window, *s->caption))) &&
                (!*s->alsoWanted || (*s->alsoWanted)(window))) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The button or check box whose caption the user reads as caption.
HWND FindButton(HWND window, const std::string& caption) {
    for (HWND child : Children(window)) {
        if (IsButtonClass(child) && VisibleCaption(ControlText(child)) == caption) {
            return child;
        }
    }
    std::fprintf(stderr, "window_driver: no button \"%s\"\n", caption.c_str());
    return nullptr;
}

HWND WaitForWindow(const std::string& caption, int seconds, bool orUntitledShowing = false) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (HWND window = FindShownWindow(caption, orUntitledShowing)) {
            return window;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    std::fprintf(stderr, "window_driver: no window \"%s\" within %d s\n", caption.c_str(), seconds);
    return nullptr;
}

bool WaitUntilGone(const std::string& caption, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (FindShownWindow(caption) != nullptr) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "window_driver: \"%s\" still shown after %d s\n", caption.c_str(),
                         seconds);
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

std::string Indented(const std::string& text) {
    std::string indented = "  ";
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        indented += c;
        if (c == '\n') {
            indented += "  ";
        }
    }
    return indented;
}

void PrintBlock(std::string text, HWND control) {
    if (IsCheckBox(control)) {
        text = (IsTicked(control) ? "[x] " : "[ ] ") + text;
    } else if (IsRadioButton(control)) {
        text = (IsTicked(control) ? "(*) " : "( ) ") + text;
    }
    if (!text.empty()) {
        std::printf("%s\n", Indented(text).c_str());
    }
}

bool IsPasswordField(HWND control) {
    char className[32] = "";
    GetClassNameA(control, className, sizeof className);
    return lstrcmpiA(className, "Edit") == 0 &&
           (GetWindowLongA(control, GWL_STYLE) & ES_PASSWORD) != 0;
}

void PrintTexts(HWND window) {
    std::printf("[%s]\n", Caption(window).c_str());
    for (HWND child : Children(window)) {
        if (IsPasswordField(child)) {
            continue;
        }
        const std::string text = ControlText(child);
        PrintBlock(IsButtonClass(child) ? VisibleCaption(text) : text, child);
    }
    std::fflush(stdout);
}

// Whether the program answers now: asking a busy one would leave the reader waiting for it.
bool Answers(HWND window) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kReplyMilliseconds,
                               &ignored) != 0;
}

// The texts the system keeps are taken first: a busy program may close the window while the reader
// waits for it.
void PrintAccessibleTexts(HWND window) {
    std::printf("[%s]\n", Caption(window).c_str());
    std::vector<std::pair<HWND, std::string>> controls;
    for (HWND child : Children(window)) {
        if (IsShown(child)) {
            const std::string kept = Caption(child);
            controls.emplace_back(child, IsButtonClass(child) ? VisibleCaption(kept) : kept);
        }
    }
    const bool answers = Answers(window);
    for (const auto& [control, kept] : controls) {
        AccessibleText text = answers ? ReadAccessibleText(control) : AccessibleText{};
        if (text.name.empty() && text.value.empty()) {
            text.name = kept;
        }
        PrintBlock(text.name, control);
        if (!text.value.empty() && text.value != text.name) {
            std::printf("%s\n", Indented(text.value).c_str());
        }
    }
    std::fflush(stdout);
}

bool Press(HWND window, const std::string& caption) {
    HWND button = FindButton(window, caption);
    return button != nullptr && PostMessageA(button, BM_CLICK, 0, 0) != FALSE;
}

// Clicks the box as a user would, and waits until the program shows it ticked.
bool Tick(HWND window, const std::string& caption, int seconds) {
    HWND checkBox = FindButton(window, caption);
    if (checkBox == nullptr) {
        return false;
    }
    if (!IsTicked(checkBox)) {
        PostMessageA(checkBox, BM_CLICK, 0, 0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!IsTicked(checkBox)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "window_driver: \"%s\" did not become ticked\n", caption.c_str());
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

// Replaces the text of the field that follows the label the user reads as label, as typing over
// it would.
bool TypeInto(HWND window, const std::string& label, const std::string& text) {
    const std::vector<HWND> children = Children(window);
    for (std::size_t i = 0; i + 1 < children.size(); ++i) {
        if (!IsButtonClass(children[i]) && VisibleCaption(ControlText(children[i])) == label) {
            DWORD_PTR ignored = 0;
            return SendMessageTimeoutA(children[i + 1], WM_SETTEXT, 0,
                                       reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                                       kReplyMilliseconds, &ignored) != 0;
        }
    }
    std::fprintf(stderr, "window_driver: no field after \"%s\"\n", label.c_str());
    return false;
}

HWND ProgressBarOf(HWND window) {
    for (HWND child : Children(window)) {
        char className[32] = "";
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, PROGRESS_CLASSA) == 0) {
            return child;
        }
    }
    return nullptr;
}

bool HasProgressBar(HWND window) {
    return ProgressBarOf(window) != nullptr;
}

// A window with that caption and a progress bar: a notice without a caption is told from the
// system's captionless windows by its bar.
// Of two windows with the same caption (a message box titled like the main window) the one with
// the button; the first one found when none has it, so that its texts tell what it shows.
HWND WaitForWindowWithButton(const std::string& caption, const std::string& button, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const auto hasButton = [&button](HWND window) {
        return FindButton(window, button) != nullptr;
    };
    while (std::chrono::steady_clock::now() < deadline) {
        if (HWND window = FindShownWindow(caption, false, hasButton)) {
            return window;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    if (HWND window = FindShownWindow(caption)) {
        return window;
    }
    std::fprintf(stderr, "window_driver: no window \"%s\" within %d s\n", caption.c_str(), seconds);
    return nullptr;
}

HWND WaitForWindowWithProgressBar(const std::string& caption, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (HWND window = FindShownWindow(caption, false, HasProgressBar)) {
            return window;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    std::fprintf(stderr, "window_driver: no window \"%s\" with a progress bar within %d s\n",
                 caption.c_str(), seconds);
    return nullptr;
}

// How long a window that answers late may take before it counts as hung.
constexpr UINT kHungMilliseconds = 10000;
constexpr auto kAnswerInterval = std::chrono::milliseconds(200);

// Asks the window's thread for an answer (a message it handles and returns from) and times it.
bool TimeAnswer(HWND window, long long& milliseconds) {
    const auto start = std::chrono::steady_clock::now();
    DWORD_PTR result = 0;
    const bool answered =
        SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_BLOCK, kHungMilliseconds, &result) != 0;
    milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
    return answered;
}

// The bar's position; false when the bar is gone or its program does not answer.
bool ReadPosition(HWND bar, DWORD_PTR& position) {
    return SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_BLOCK, kHungMilliseconds, &position) !=
           0;
}

bool WatchProgress(HWND window) {
    HWND bar = ProgressBarOf(window);
    while (IsWindow(window) != FALSE && IsShown(window)) {
        long long milliseconds = 0;
        if (!TimeAnswer(window, milliseconds)) {
            if (IsWindow(window) == FALSE) {
                break;
            }
            std::fprintf(stderr, "window_driver: no answer within %u ms\n", kHungMilliseconds);
            return false;
        }
        DWORD_PTR position = 0;
        if (!ReadPosition(bar, position)) {
            // The window may close between its answer and the bar's: what it showed last stands.
            if (IsWindow(bar) == FALSE) {
                break;
            }
            std::fprintf(stderr, "window_driver: the progress bar does not answer\n");
            return false;
        }
        std::printf("answer_ms=%lld position=%lu\n", milliseconds,
                    static_cast<unsigned long>(position));
        std::fflush(stdout);
        std::this_thread::sleep_for(kAnswerInterval);
    }
    return true;
}

bool CancelOnceMoved(HWND window) {
    HWND bar = ProgressBarOf(window);
    DWORD_PTR position = 0;
    while (position == 0) {
        std::this_thread::sleep_for(kPollInterval);
        if (!ReadPosition(bar, position)) {
            std::fprintf(stderr, "window_driver: the progress bar is gone or hung\n");
            return false;
        }
    }
    return Press(window, "Cancel");
}

int Seconds(const std::vector<std::string>& arguments, std::size_t index) {
    return arguments.size() > index ? std::atoi(arguments[index].c_str()) : 60;
}

int Run(const std::vector<std::string>& arguments) {
    const std::string command = arguments.size() > 1 ? arguments[0] : "";
    const std::string caption = arguments.size() > 1 ? arguments[1] : "";
    const bool withControl = arguments.size() > 2;
    if (command == "wait") {
        return WaitForWindow(caption, Seconds(arguments, 2)) != nullptr ? 0 : 1;
    }
    if (command == "press" && withControl) {
        HWND window = WaitForWindowWithButton(caption, arguments[2], Seconds(arguments, 3));
        if (window == nullptr) {
            return 1;
        }
        PrintTexts(window);
        return Press(window, arguments[2]) ? 0 : 1;
    }
    if (command == "tick" && withControl) {
        const int seconds = Seconds(arguments, 3);
        HWND window = WaitForWindow(caption, seconds);
        return window != nullptr && Tick(window, arguments[2], seconds) ? 0 : 1;
    }
    if (command == "type" && arguments.size() > 3) {
        HWND window = WaitForWindow(caption, Seconds(arguments, 4));
        return window != nullptr && TypeInto(window, arguments[2], arguments[3]) ? 0 : 1;
    }
    if (command == "read") {
        HWND window = WaitForWindow(caption, Seconds(arguments, 2), true);
        if (window == nullptr) {
            return 1;
        }
        PrintAccessibleTexts(window);
        return 0;
    }
    if (command == "gone") {
        return WaitUntilGone(caption, Seconds(arguments, 2)) ? 0 : 1;
    }
    if (command == "progress" || command == "cancel") {
        HWND window = WaitForWindowWithProgressBar(caption, Seconds(arguments, 2));
        if (window == nullptr) {
            return 1;
        }
        return (command == "progress" ? WatchProgress(window) : CancelOnceMoved(window)) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: window_driver [--desktop NAME] "
                         "wait|press|tick|type|gone|read|progress|cancel CAPTION "
                         "[BUTTON|CHECKBOX|LABEL TEXT] [SECONDS]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() > 1 && arguments[0] == "--desktop") {
        desktopChoice.name = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (FAILED(CoInitialize(nullptr))) {
        std::fputs("window_driver: COM is not available\n", stderr);
        return 2;
    }
    const int status = Run(arguments);
    CoUninitialize();
    return status;
}
