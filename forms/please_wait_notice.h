#pragma once

#include "forms/form_Information.h"

#include <string>

// The please-wait notice for as long as the owner lives: shown and painted on construction, before
// the caller blocks the thread, and closed and destroyed on every way out of the caller's scope.
class PleaseWaitNotice {
public:
    explicit PleaseWaitNotice(const std::string& text);
    PleaseWaitNotice(const PleaseWaitNotice&) = delete;
    PleaseWaitNotice& operator=(const PleaseWaitNotice&) = delete;
    PleaseWaitNotice(PleaseWaitNotice&&) = delete;
    PleaseWaitNotice& operator=(PleaseWaitNotice&&) = delete;
    ~PleaseWaitNotice();

private:
    TInformationForm window_;
};
