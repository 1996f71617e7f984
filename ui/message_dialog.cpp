/*
 * Turns a message and a set of buttons into a modal form and returns the modal result it ends
 * with. MessageDialogPlan works out the whole layout in its constructor, before the form exists:
 * the taller of text and icon sets the height, the wider of text and button row the width.
 * ShowMessageDialog then creates a form from the plan and runs it, while MessageDlg and
 * ShowMessage choose the caption, picture and buttons. The layout and the rows hold string views
 * into the message and caption passed in, so both strings must outlive the plan.
 */
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/form.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The toolkit's message dialog, laid out around its text like the dialogs users know: icon at the
// top left, the text beside it, a row of equal buttons centred below.
namespace ui {
namespace {

constexpr int HorizontalMargin = 12;
constexpr int VerticalMargin = 13;
constexpr int IconSize = 32;
constexpr int IconSpacing = 15;
constexpr int TextSpacing = 16;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonSpacing = 6;
// Used both to measure the message and as the form's font, which the label inherits because its
// row names none. With two different fonts the label's bounds would no longer match its text.
constexpr FontSpec DialogFont{"Tahoma", -11};

struct ButtonKind {
    MsgDlgBtn button;
    std::string_view name;
    std::string_view caption; // with its access key, as the system's message boxes have them
    ModalResult result;
};

// In the order in which the buttons appear, whatever the order the caller names them in.
constexpr std::array<ButtonKind, 7> ButtonKinds{{
    {MsgDlgBtn::Yes, "Yes", "&Yes", mrYes},
    {MsgDlgBtn::No, "No", "&No", mrNo},
    {MsgDlgBtn::Ok, "OK", "OK", mrOk},
    {MsgDlgBtn::Cancel, "Cancel", "Cancel", mrCancel},
    {MsgDlgBtn::Abort, "Abort", "&Abort", mrAbort},
    {MsgDlgBtn::Retry, "Retry", "&Retry", mrRetry},
    {MsgDlgBtn::Ignore, "Ignore", "&Ignore", mrIgnore},
}};

bool Contains(std::span<const MsgDlgBtn> buttons, MsgDlgBtn button) {
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

// Esc answers Cancel where there is one, else No, else OK; with none of them Esc does nothing.
std::optional<MsgDlgBtn> CancelButtonOf(std::span<const MsgDlgBtn> buttons) {
    // The order of this list is the precedence: Yes and No give No, while OK and Cancel give
    // Cancel.
    for (MsgDlgBtn button : {MsgDlgBtn::Cancel, MsgDlgBtn::No, MsgDlgBtn::Ok}) {
        if (Contains(buttons, button)) {
            return button;
        }
    }
    return std::nullopt;
}

class MessageDialogPlan {
public:
    MessageDialogPlan(const std::string& message, const std::string& caption, PictureSource picture,
                      std::span<const MsgDlgBtn> buttons) {
        const bool hasIcon = picture != PictureSource::None;
        // The text starts at 12 without an icon and at 12 + 32 + 15 = 59 with one.
        const int textLeft = HorizontalMargin + (hasIcon ? IconSize + IconSpacing : 0);
        const Size text = MeasureText(message, DialogFont, Screen::Width() / 2);
        const int contentHeight = std::max(text.height, hasIcon ? IconSize : 0);
        const int buttonsTop = VerticalMargin + contentHeight + TextSpacing;

        // Walking the table instead of the caller's list gives the fixed order and shows a button
        // once even if the caller names it twice. The pointers refer to the static table, so they
        // stay valid.
        std::vector<const ButtonKind*> shown;
        for (const ButtonKind& kind : ButtonKinds) {
            if (Contains(buttons, kind.button)) {
                shown.push_back(&kind);
            }
        }
        const int count = static_cast<int>(shown.size());
        // Two buttons take 2 * 75 + 6 = 156, so the client area is at least 156 + 24 = 180 wide,
        // and the row then starts at 12 with the second button at 93. The max keeps the spacing at
        // 0, not -6, when there are no buttons.
        const int buttonsWidth = count * ButtonWidth + std::max(count - 1, 0) * ButtonSpacing;
        const int clientWidth =
            std::max(textLeft + text.width + HorizontalMargin, buttonsWidth + 2 * HorizontalMargin);

        if (hasIcon) {
            rows_.push_back({.kind = ControlKind::Picture,
                             .name = "Image",
                             .bounds = {HorizontalMargin, VerticalMargin, IconSize, IconSize},
                             .picture = picture});
        }
        // The bounds come from text measured with line breaks, so the label has to wrap as well to
        // fill them in the same way.
        rows_.push_back({.kind = ControlKind::Label,
                         .name = "Message",
                         .bounds = {textLeft, VerticalMargin, text.width, text.height},
                         .caption = message,
                         .options = option::WordWrap});
        const std::optional<MsgDlgBtn> cancel = CancelButtonOf(buttons);
        int left = (clientWidth - buttonsWidth) / 2;
        for (const ButtonKind* kind : shown) {
            // Enter goes to the first button in table order, not in the caller's: for Cancel and
            // OK it is OK.
            unsigned options = kind == shown.front() ? option::Default : 0;
            // An empty optional equals no button, so without a candidate no row gets the option. A
            // lone OK gets both options and answers Enter and Esc alike.
            if (kind->button == cancel) {
                options |= option::Cancel;
            }
            rows_.push_back({.kind = ControlKind::Button,
                             .name = kind->name,
                             .bounds = {left, buttonsTop, ButtonWidth, ButtonHeight},
                             .caption = kind->caption,
                             .options = options,
                             .modalResult = kind->result});
            left += ButtonWidth + ButtonSpacing;
        }
        layout_ = FormLayout{.caption = caption,
                             .client = {clientWidth, buttonsTop + ButtonHeight + VerticalMargin},
                             .border = BorderStyle::Dialog,
                             .titleBarButtons = true,
                             .font = DialogFont};
    }

    [[nodiscard]] const FormLayout& Layout() const { return layout_; }
    [[nodiscard]] std::span<const ControlRow> Rows() const { return rows_; }

private:
    FormLayout layout_;
    std::vector<ControlRow> rows_;
};

int ShowMessageDialog(const std::string& message, const std::string& caption, PictureSource picture,
                      std::span<const MsgDlgBtn> buttons) {
    // Declared before the form and so destroyed after it: the views in the layout and rows stay
    // valid for the form's whole life.
    const MessageDialogPlan plan(message, caption, picture, buttons);
    Form dialog(plan.Layout(), plan.Rows());
    return dialog.ShowModal();
}

struct DialogType {
    std::string_view caption;
    PictureSource picture;
};

DialogType TypeOf(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::Warning:
        return {"Warning", PictureSource::Warning};
    case MsgDlgType::Error:
        return {"Error", PictureSource::Error};
    case MsgDlgType::Information:
        return {"Information", PictureSource::Information};
    case MsgDlgType::Confirmation:
        // Leaves the switch for the return below, which also serves a value outside the
        // enumerators.
        break;
    }
    return {"Confirm", PictureSource::Question};
}

} // namespace

int MessageDlg(const std::string& message, MsgDlgType type,
               std::initializer_list<MsgDlgBtn> buttons, int /*helpContext*/) {
    const DialogType dialogType = TypeOf(type);
    // The temporary caption string lives until this call returns, which is after the dialog has
    // closed, so the views into it hold.
    return ShowMessageDialog(message, std::string(dialogType.caption), dialogType.picture,
                             std::span(buttons.begin(), buttons.size()));
}

void ShowMessage(const std::string& message) {
    const std::array buttons{MsgDlgBtn::Ok};
    ShowMessageDialog(message, Application::Title(), PictureSource::None, buttons);
}

} // namespace ui
