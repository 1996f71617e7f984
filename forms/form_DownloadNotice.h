#pragma once

#include "lookup/transfer_progress.h"
#include "ui/form.h"

#include <chrono>
#include <deque>
#include <string>

// The please-wait notice of the package download: its line of text, and below it a progress bar
// (a marquee while the length is unknown), a line with what has arrived, the total and the speed
// (or, while the download waits to try again, why and for how long), and a Cancel button. It reads
// the download's progress ten times a second; Cancel, and any other way of closing it, asks the
// download to stop. Shown and painted on construction, gone with the object.
class TDownloadNoticeForm : public ui::Form {
public:
    TDownloadNoticeForm(const std::string& text, TransferProgress& progress);

private:
    struct Sample {
        std::chrono::steady_clock::time_point time;
        std::uint64_t arrived =
            0; // over the network: bytes kept from an earlier attempt do not count
    };

    void Timer1Timer();
    void CancelButtonClick();
    bool FormCloseQuery();
    [[nodiscard]] double RecentSpeed(const Sample& now);

    TransferProgress& FProgress;
    ui::Label Label1;
    ui::ProgressBar ProgressBar1;
    ui::Label StatusLabel;
    ui::Button CancelButton;
    ui::Timer Timer1;
    std::deque<Sample> FSamples;
};
