/*
 * Declares a form whose private handlers count clicks in public members, so that a test can act on
 * a control and then read the effect.
 */
#pragma once

#include "platform/form.h"

#include <functional>

// A form with one control of each kind the tests of the window layer need.
class ProbeForm : public platform::Form {
public:
    explicit ProbeForm(const char* caption = "Probe");

    platform::CheckBox ProbeCB;
    platform::RadioButton FirstRB;
    platform::RadioButton SecondRB;
    platform::Button PlainButton;
    platform::Button OkButton;
    platform::Button CancelButton;
    platform::Label AutoLabel;
    platform::Memo Memo1;
    platform::ProgressBar ProgressBar1;
    platform::Timer Timer1;

    int boxClicks = 0;
    int radioClicks = 0;
    int ticks = 0;
    // Empty until a test assigns it; calling an empty std::function throws std::bad_function_call,
    // so it has to be tested before the call.
    std::function<void()> onPlainClick;
    std::function<void()> onTick;

private:
    void ProbeCBClick() { ++boxClicks; }
    void RadioClick() { ++radioClicks; }
    void PlainButtonClick();
    void Timer1Timer();
};
