// Shows each window of the program with typical content, one after the other, for
// tools/screenshots.sh. For every window it writes <name>.rect (the window's screen rectangle) into
// the handshake directory given as the only argument, waits there for <name>.done, then closes
// the window the way a user would.
#include "tools/screenshots/window_gallery.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using ui::automation::Window;

std::filesystem::path handshake;

bool Captured(const std::string& name) {
    return std::filesystem::exists(handshake / (name + ".done"));
}

void CloseOnceCaptured(Window& window, const std::string& name,
                       const window_gallery::CloseStep& close) {
    if (Captured(name)) {
        close(window);
        return;
    }
    window.Then([name, close](Window& same) { CloseOnceCaptured(same, name, close); });
}

void AnnounceForCapture(const std::string& name, Window& window,
                        const window_gallery::CloseStep& close) {
    const ui::Bounds r = window.ScreenBounds();
    std::ofstream(handshake / (name + ".rect"))
        << r.left << ' ' << r.top << ' ' << r.width << ' ' << r.height << '\n';
    CloseOnceCaptured(window, name, close);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: show_windows HANDSHAKE_DIRECTORY\n", stderr);
        return 2;
    }
    handshake = argv[1];
    window_gallery::ShowEveryWindow(AnnounceForCapture, [](const std::string& failure) {
        std::fprintf(stderr, "%s\n", failure.c_str());
    });
    std::ofstream(handshake / "finished");
    return 0;
}
