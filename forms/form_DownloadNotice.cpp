/*
 * Shows a running transfer in a small borderless window. A timer reads the shared progress object
 * and turns each reading into a bar position, a recent speed and a status text. Cancelling goes
 * the other way, as a request on that same object, which must therefore outlive the form.
 */
#include "forms/form_DownloadNotice.h"

#include "forms/form_Information.h"
#include "forms/transfer_status.h"
#include "ui/application.h"

#include <array>

using namespace ui;

namespace {

constexpr FormLayout Layout{
    .client = {322, 124},
    .border = BorderStyle::None,
};

constexpr auto Controls = std::to_array<ControlRow>({
    kPleaseWaitTextRow,
    {.kind = ControlKind::ProgressBar, .name = "ProgressBar1", .bounds = {27, 48, 268, 17}},
    {.kind = ControlKind::Label,
     .name = "StatusLabel",
     .bounds = {27, 71, 268, 13},
     .options = option::Centered},
    {.kind = ControlKind::Button,
     .name = "CancelButton",
     .bounds = {123, 92, 75, 25},
     .caption = "Cancel",
     .options = option::Cancel},
    {.kind = ControlKind::Timer, .name = "Timer1", .interval = 100},
});

// The speed shown is that of the last second or so: steady enough to read, quick to follow a
// change of the line's speed.
constexpr auto kSpeedWindow = std::chrono::seconds(1);

} // namespace

TDownloadNoticeForm::TDownloadNoticeForm(const std::string& text, TransferProgress& progress)
    : Form(Layout, Controls), FProgress(progress), Label1(Find<Label>("Label1")),
      ProgressBar1(Find<ProgressBar>("ProgressBar1")), StatusLabel(Find<Label>("StatusLabel")),
      CancelButton(Find<Button>("CancelButton")), Timer1(Find<Timer>("Timer1")) {
    OnTimer(Timer1, &TDownloadNoticeForm::Timer1Timer);
    OnClick(CancelButton, &TDownloadNoticeForm::CancelButtonClick);
    OnCloseQuery(&TDownloadNoticeForm::FormCloseQuery);
    Label1.SetCaption(text);
    ProgressBar1.SetMax(kProgressRange);
    // Fills the bar and the status text before the window first appears, and records the first
    // speed sample.
    Timer1Timer();
    Show();
    // Lets the window paint itself before the constructor returns.
    Application::ProcessMessages();
}

void TDownloadNoticeForm::Timer1Timer() {
    const TransferProgress::Snapshot progress = FProgress.Read();
    const Sample now{std::chrono::steady_clock::now(), progress.arrived};
    // While the total is unknown, the bar only shows activity and its position is left alone.
    ProgressBar1.SetMarquee(!progress.total);
    if (progress.total) {
        ProgressBar1.SetPosition(ProgressPosition(progress.received, *progress.total));
    }
    const double speed = RecentSpeed(now);
    StatusLabel.SetCaption(progress.retryWait ? DescribeRetryWait(*progress.retryWait, now.time)
                                              : DescribeTransfer(progress.received, progress.total,
                                                                 speed, progress.alreadyHere));
}

double TDownloadNoticeForm::RecentSpeed(const Sample& now) {
    FSamples.push_back(now);
    // Drops the front sample as long as the next one is itself at least a second old. With samples
    // every 0.1 s from 0.0 to 1.1, the one at 0.0 goes and the speed spans 0.1 to 1.1. Two samples
    // always remain, so a long pause still leaves a pair to compare.
    while (FSamples.size() > 2 && now.time - FSamples[1].time >= kSpeedWindow) {
        FSamples.pop_front();
    }
    const Sample& oldest = FSamples.front();
    const std::chrono::duration<double> elapsed = now.time - oldest.time;
    // On the first call the oldest sample is the new one itself; returning 0 avoids dividing by
    // zero.
    if (elapsed.count() <= 0) {
        return 0;
    }
    return static_cast<double>(now.arrived - oldest.arrived) / elapsed.count();
}

void TDownloadNoticeForm::CancelButtonClick() {
    // Shows that the request was taken and blocks further clicks while the transfer winds down.
    CancelButton.SetEnabled(false);
    FProgress.Cancel();
}

// Closing the notice (Alt+F4, the taskbar's Close) means Cancel; the notice stays until the
// download has ended.
bool TDownloadNoticeForm::FormCloseQuery() {
    CancelButtonClick();
    return false;
}
