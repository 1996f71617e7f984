#pragma once

#include "ui/form.h"

#include <functional>

// A form with one control of each kind the tests of the window layer need.
class ProbeForm : public ui::Form {
public:
    explicit ProbeForm(const char* caption = "Probe");

    ui::CheckBox ProbeCB;
    ui::RadioButton FirstRB;
    ui::RadioButton SecondRB;
    ui::Button PlainButton;
    ui::Button OkButton;
    ui::Button CancelButton;
    ui::Label AutoLabel;
    ui::Memo Memo1;
    ui::ProgressBar ProgressBar1;
    ui::Timer Timer1;

    int boxClicks = 0;
    int radioClicks = 0;
    int ticks = 0;
    std::function<void()> onPlainClick;
    std::function<void()> onTick;

private:
    void ProbeCBClick() { ++boxClicks; }
    void RadioClick() { ++radioClicks; }
    void PlainButtonClick();
    void Timer1Timer();
};
