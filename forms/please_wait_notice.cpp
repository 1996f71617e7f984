#include "forms/please_wait_notice.h"

#include "platform/application.h"

PleaseWaitNotice::PleaseWaitNotice(const std::string& text) {
    SetInformationText(window_, text);
    window_.Show();
    platform::Application::ProcessMessages();
}

PleaseWaitNotice::~PleaseWaitNotice() {
    window_.Close();
}
