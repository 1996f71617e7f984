#pragma once

#include "ui/dialogs.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The window layer: a form is described by data (its frame and a table of controls) and created by
// the platform. Positions and sizes are pixels at 96 dpi inside the client area; the platform
// scales them once to the screen's dpi.
namespace ui {

namespace detail {
struct FormState;
struct ControlState;
} // namespace detail

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

struct Point {
    int left = 0;
    int top = 0;
};

enum class ControlKind {
    Button,
    CheckBox,
    RadioButton,
    Label,
    Memo,
    ProgressBar,
    Timer,
    Picture,
    Rectangle, // filled with its colour (white), framed thinly in its text colour (black)
    Rule,      // a bar filled with its colour (black)
    Edit,      // a one-line text field that the user types into
};

// The edges of the client area that a control keeps its distance to when the form is resized.
namespace anchor {
inline constexpr unsigned Left = 1;
inline constexpr unsigned Top = 2;
inline constexpr unsigned Right = 4;
inline constexpr unsigned Bottom = 8;
inline constexpr unsigned All = Left | Top | Right | Bottom;
} // namespace anchor

// Options of a control row; each applies to the kinds named.
namespace option {
inline constexpr unsigned Default = 1U << 0;        // button: pressed by Enter
inline constexpr unsigned Cancel = 1U << 1;         // button: pressed by Esc
inline constexpr unsigned NoTabStop = 1U << 2;      // any focusable control
inline constexpr unsigned ReadOnly = 1U << 3;       // memo
inline constexpr unsigned Borderless = 1U << 4;     // memo
inline constexpr unsigned WordWrap = 1U << 5;       // memo, label
inline constexpr unsigned VerticalScroll = 1U << 6; // memo
inline constexpr unsigned Centered = 1U << 7;       // label: text centred in its width
inline constexpr unsigned AutoSize = 1U << 8;       // label: sized to its text
inline constexpr unsigned GroupStart = 1U << 9;     // radio button: first of a group
inline constexpr unsigned Link = 1U << 10;          // label: clickable, hand pointer over it
inline constexpr unsigned Password = 1U << 11;      // edit: shows a mark for each character
inline constexpr unsigned AccessKey = 1U
                                      << 12; // label: & marks a key that focuses the next control
} // namespace option

enum class Colour { Inherit, ButtonFace, White, Black, Blue };

// A control's own font; an empty face and a zero height take the form's font.
struct FontSpec {
    std::string_view face = {};
    int height = 0; // character height in pixels at 96 dpi, negative like the system's LOGFONT
    bool bold = false;
    bool underline = false;
};

enum class PictureSource { None, ProgramIcon, Warning, Error, Information, Question };

// One row of a form's control table. Tab order is the order of the rows. The fields keep the order
// in which the tables name them, not the one that packs them tightest.
// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding)
struct ControlRow {
    ControlKind kind = ControlKind::Label;
    std::string_view name = {};
    Bounds bounds = {};
    std::string_view caption = {};
    unsigned options = 0;
    unsigned anchors = anchor::Left | anchor::Top;
    ModalResult modalResult = mrNone; // button: the form's modal result when it is clicked
    FontSpec font = {};
    Colour colour = Colour::Inherit;     // background
    Colour textColour = Colour::Inherit; // text, frame of a rectangle, fill of a rule
    int interval = 0;                    // timer: milliseconds between ticks
    PictureSource picture = PictureSource::None;
};

enum class BorderStyle {
    Dialog,   // fixed dialog frame with a title bar
    Single,   // fixed thin frame with a title bar
    Sizeable, // resizable frame with a title bar
    None,     // no frame and no title bar
};

struct FormLayout {
    std::string_view caption = {};
    Size client = {};
    BorderStyle border = BorderStyle::Dialog;
    bool titleBarButtons = false; // the close box; a sizeable frame also gets minimise and maximise
    Size minOuter = {};           // 96-dpi pixels including the frame; 0 means no limit
    Size maxOuter = {};
    // The outer height stays the one that the frame gives the design client size, whatever the
    // system's frame metrics are.
    bool fixedHeight = false;
    FontSpec font = {"Tahoma", -11};
    Colour colour = Colour::ButtonFace;
    // The outer top-left corner on the screen, in screen pixels, where the form first shows and
    // stays until it is moved. Without one the form is centred on the screen each time it shows.
    std::optional<Point> designedPosition = {};
};

// The size of text in font, in 96-dpi pixels, with lines broken at word ends to fit maxWidth.
[[nodiscard]] Size MeasureText(const std::string& text, const FontSpec& font, int maxWidth);

class Control {
public:
    explicit Control(detail::ControlState& state) : state_(&state) {}

    [[nodiscard]] const std::string& Name() const;
    [[nodiscard]] std::string Caption() const;
    void SetCaption(const std::string& caption);
    [[nodiscard]] bool Enabled() const;
    void SetEnabled(bool enabled);
    [[nodiscard]] bool Visible() const;
    void SetVisible(bool visible);

    // Gives the control the keyboard focus; before the form is shown, it gets it when shown.
    void SetFocus();

protected:
    [[nodiscard]] detail::ControlState& State() const { return *state_; }

private:
    friend class Form;
    detail::ControlState* state_;
};

class Button : public Control {
public:
    using Control::Control;
    static constexpr ControlKind Kind = ControlKind::Button;
};

class CheckBox : public Control {
public:
    using Control::Control;
    static constexpr ControlKind Kind = ControlKind::CheckBox;

    [[nodiscard]] bool Checked() const;
    // Reports a change to the click handler, as a click by the user would.
    void SetChecked(bool checked);
};

class RadioButton : public Control {
public:
    using Control::Control;
    static constexpr ControlKind Kind = ControlKind::RadioButton;

    [[nodiscard]] bool Checked() const;
    // Selects this button and clears the others of its group, reporting it like a click.
    void SetChecked(bool checked);
};

class Label : public Control {
public:
    using Control::Control;
    static constexpr ControlKind Kind = ControlKind::Label;
};

// A multi-line text: a list of lines; a line that holds CR LF pairs shows as several lines.
class Memo : public Control {
public:
    using Control::Control;
    static constexpr ControlKind Kind = ControlKind::Memo;

    void Clear();
    void AddLine(const std::string& line);
    void SetLines(const std::vector<std::string>& lines);
    [[nodiscard]] std::string Text() const;
};

// A one-line text field; its caption is its text. A password field never gives its text to
// another program, and the automation of the tests does not report it.
class Edit : public Control {
public:
    using Control::Control;
    static constexpr ControlKind Kind = ControlKind::Edit;
};

class ProgressBar : public Control {
public:
    using Control::Control;
    static constexpr ControlKind Kind = ControlKind::ProgressBar;

    [[nodiscard]] int Position() const;
    void SetPosition(int position);
    [[nodiscard]] int Max() const;
    // Positions run from 0 to max; the default range is 0 to 100.
    void SetMax(int max);
    // A marquee shows activity without a position, for work of unknown length.
    void SetMarquee(bool marquee);
    // Advances by the step (10); past the maximum the bar starts again from its beginning.
    void StepIt();
};

// Ticks while enabled; Enabled and SetEnabled switch it.
class Timer : public Control {
public:
    using Control::Control;
    static constexpr ControlKind Kind = ControlKind::Timer;
};

// A window of the program. A derived form passes its layout and control table, finds its controls
// with Find and wires its handlers (member functions) with the On... functions.
class Form {
public:
    Form(const FormLayout& layout, std::span<const ControlRow> controls);
    virtual ~Form();
    // A form stays where it was made: its window and its handlers refer to it.
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    Form(Form&&) = delete;
    Form& operator=(Form&&) = delete;

    [[nodiscard]] std::string Caption() const;
    void SetCaption(const std::string& caption);

    // Shows the form with the program's other windows disabled and runs the event loop until a
    // modal result is set; closing the form any other way gives mrCancel.
    int ShowModal();
    void Show();
    void Hide();
    // Asks the form to close: a modal form ends with mrCancel, the main form ends the program's
    // event loop, any other form hides.
    void Close();
    [[nodiscard]] bool Visible() const;

    // Moves the outer top-left corner to this point of the screen, in screen pixels.
    void SetPosition(int left, int top);

    [[nodiscard]] int ModalResult() const;
    void SetModalResult(int result);

protected:
    template <class ControlType> [[nodiscard]] ControlType Find(std::string_view name) const {
        return ControlType(FindState(name, ControlType::Kind));
    }

    template <class Derived> void OnShow(void (Derived::*handler)()) {
        SetShowHandler(Bind(handler));
    }
    template <class Derived> void OnClick(const Control& control, void (Derived::*handler)()) {
        SetClickHandler(control, Bind(handler));
    }
    // For controls that a table binds, one handler serving several rows.
    static void OnClick(const Control& control, std::function<void()> handler) {
        SetClickHandler(control, std::move(handler));
    }
    template <class Derived> void OnTimer(const Timer& timer, void (Derived::*handler)()) {
        SetClickHandler(timer, Bind(handler));
    }
    // The handler returns whether the form may close.
    template <class Derived> void OnCloseQuery(bool (Derived::*handler)()) {
        SetCloseQueryHandler([this, handler] { return (static_cast<Derived*>(this)->*handler)(); });
    }

private:
    friend class Application;
    using Handler = std::function<void()>;

    template <class Derived> Handler Bind(void (Derived::*handler)()) {
        return [this, handler] {
            (static_cast<Derived*>(this)->*handler)();
        };
    }

    [[nodiscard]] detail::ControlState& FindState(std::string_view name, ControlKind kind) const;
    void SetShowHandler(Handler handler);
    static void SetClickHandler(const Control& control, Handler handler);
    void SetCloseQueryHandler(std::function<bool()> handler);

    std::unique_ptr<detail::FormState> state_;
};

} // namespace ui
