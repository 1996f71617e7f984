#pragma once

#include <initializer_list>
#include <string>

namespace ui {

// Modal results: the values of the Windows dialog results of the same names.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

enum class MsgDlgType { Warning, Error, Information, Confirmation };
enum class MsgDlgBtn { Yes, No, Ok, Cancel, Abort, Retry, Ignore };

// The toolkit's message dialog: caption and icon by type ("Warning", "Error", "Information",
// "Confirm"), the message, and the chosen buttons. Returns the modal result of the pressed button;
// closing it otherwise gives the result of its cancel button (Cancel, else No, else Ok), or Cancel.
int MessageDlg(const std::string& message, MsgDlgType type,
               std::initializer_list<MsgDlgBtn> buttons, int helpContext);

// A plain message box with one OK button, titled with the application title.
void ShowMessage(const std::string& message);

// The system message box (MessageBoxA) with the given flags, owned by the active window.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

// Flags of MessageBox, the values of the Windows constants of the same names.
namespace mb {
inline constexpr unsigned Ok = 0x0;
inline constexpr unsigned YesNo = 0x4;
inline constexpr unsigned RetryCancel = 0x5;
inline constexpr unsigned IconError = 0x10;
inline constexpr unsigned IconQuestion = 0x20;
inline constexpr unsigned IconWarning = 0x30;
inline constexpr unsigned DefButton2 = 0x100;
inline constexpr unsigned TaskModal = 0x2000;
} // namespace mb

} // namespace ui
