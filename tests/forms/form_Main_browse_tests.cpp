// The Browse button with the system's file-open dialog, driven through the automation hook.
#include "tests/forms/main_form_fixture.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace {

using test_support::Window;
using test_support::WindowScript;

// Runs action once the window is enabled again: the modal dialog over it has closed and the
// handler that showed the dialog has returned.
void OnceEnabled(const Window& window, std::function<void(Window&)> action) {
    window.Then([action = std::move(action)](Window& now) mutable {
        if (now.Enabled()) {
            action(now);
        } else {
            OnceEnabled(now, std::move(action));
        }
    });
}

// A file of this test in the root of drive C:, removed at the end.
class RootFile {
public:
    explicit RootFile(const std::string& name) : path_("C:\\" + name) {
        test_support::WriteFileBytes(path_, "picked");
    }
    RootFile(const RootFile&) = delete;
    RootFile& operator=(const RootFile&) = delete;
    RootFile(RootFile&&) = delete;
    RootFile& operator=(RootFile&&) = delete;
    ~RootFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

    [[nodiscard]] const std::string& Path() const { return path_; }

private:
    std::string path_;
};

enum class Pick { Cancel, FileInDirectory, FileInDriveRoot };

struct BrowseCase {
    const char* name;
    Pick pick;
};

// The game directory starts as "Start Dir"; the dialog opens there with "trolvik.exe" preset.
class MainFormBrowse : public MainFormTest, public testing::WithParamInterface<BrowseCase> {
protected:
    MainFormBrowse() {
        test_support::MakeDirectory(startDir_);
        updater_.FTrolvikDir = startDir_;
    }

    std::string startDir_ = Directory() / "Start Dir";
};

// Any file will do; the directory part decides: without its closing backslash, except in a
// drive's root.
TEST_P(MainFormBrowse, TakesTheDirectoryOfThePickedFile) {
    const std::string gameDir = Directory() / "Games\\Trolvik";
    test_support::MakeDirectory(Directory() / "Games");
    test_support::MakeDirectory(gameDir);
    test_support::WriteFileBytes(gameDir + "\\readme.txt", "picked");
    const RootFile rootFile(std::filesystem::path(Directory().Path()).filename().string() + ".txt");
    std::string picked;
    std::string expected = startDir_;
    switch (GetParam().pick) {
    case Pick::Cancel:
        break;
    case Pick::FileInDirectory:
        picked = gameDir + "\\readme.txt";
        expected = gameDir;
        break;
    case Pick::FileInDriveRoot:
        picked = rootFile.Path();
        expected = "C:\\";
        break;
    }
    Window main(0);
    WindowScript script;
    script.Expect(Title(), [&main](Window& window) {
        main = window;
        window.Click("BrowseBtn");
    });
    script.Expect("Open", [&](Window& dialog) {
        EXPECT_NO_THROW((void)dialog.Control("Start Dir"));
        EXPECT_NO_THROW((void)dialog.Control("trolvik.exe"));
        if (picked.empty()) {
            dialog.Click("Cancel");
        } else {
            dialog.EnterText("trolvik.exe", picked);
            dialog.Click("Open");
        }
        OnceEnabled(main, [&expected](Window& after) {
            EXPECT_EQ(after.Control("TrolvikDirLbl").caption, expected);
            after.CloseFromTitleBar();
        });
    });
    RunMainForm();
    EXPECT_EQ(updater_.FTrolvikDir, expected);
}

INSTANTIATE_TEST_SUITE_P(Picks, MainFormBrowse,
                         testing::Values(BrowseCase{"CancelledChangesNothing", Pick::Cancel},
                                         BrowseCase{"FileInADirectory", Pick::FileInDirectory},
                                         BrowseCase{"FileInADrivesRoot", Pick::FileInDriveRoot}),
                         test_support::CaseName());

} // namespace
