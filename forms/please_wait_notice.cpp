/*
 * Sets the text before showing the window, then handles waiting messages so that it is painted.
 */
#include "forms/please_wait_notice.h"

#include "ui/application.h"

PleaseWaitNotice::PleaseWaitNotice(const std::string& text) {
    SetInformationText(window_, text);
    window_.Show();
    ui::Application::ProcessMessages();
}

PleaseWaitNotice::~PleaseWaitNotice() {
    window_.Close();
}
