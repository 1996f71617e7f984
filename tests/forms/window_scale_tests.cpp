// Every window of the program, as the display scale that this test program runs at shows it: no
// control lies over another, and each text is drawn in the face and weight its window asks for.
#include "tools/screenshots/window_gallery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::Bounds;
using ui::ControlKind;
using ui::automation::ControlInfo;
using ui::automation::Window;

// Frames and rules are drawn behind or between the controls they group.
bool Covers(const ControlInfo& control) {
    return control.visible && control.kind != ControlKind::Rectangle &&
           control.kind != ControlKind::Rule && control.kind != ControlKind::Timer;
}

bool Overlap(const Bounds& a, const Bounds& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

std::string Describe(const Bounds& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
           "x" + std::to_string(r.height);
}

void ExpectNoControlOverAnother(const std::string& window, const std::vector<ControlInfo>& all) {
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            if (Covers(all[i]) && Covers(all[j]) && Overlap(all[i].covered, all[j].covered)) {
                ADD_FAILURE() << window << ": " << all[i].name << " (" << Describe(all[i].covered)
                              << ") lies over " << all[j].name << " (" << Describe(all[j].covered)
                              << ")";
            }
        }
    }
}

void ExpectTextsDrawnAsAsked(const std::string& window, const std::vector<ControlInfo>& all) {
    for (const ControlInfo& control : all) {
        if (!Covers(control) || control.caption.empty()) {
            continue;
        }
        EXPECT_EQ(control.face, control.faceAsked) << window << ": " << control.name;
        EXPECT_EQ(control.bold, control.boldAsked) << window << ": " << control.name;
    }
}

TEST(EveryWindow, ShowsEachControlWholeInTheFaceItAsksFor) {
    std::vector<std::string> met;
    window_gallery::ShowEveryWindow(
        [&met](const std::string& name, Window& window, const window_gallery::CloseStep& close) {
            met.push_back(name);
            const std::vector<ControlInfo> controls = window.Controls();
            ExpectNoControlOverAnother(name, controls);
            ExpectTextsDrawnAsAsked(name, controls);
            close(window);
        },
        [](const std::string& failure) { ADD_FAILURE() << failure; });
    EXPECT_FALSE(met.empty());
}

} // namespace
