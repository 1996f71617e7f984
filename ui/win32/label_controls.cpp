#include "ui/win32/label_controls.h"

#include "ui/win32/controls.h"
#include "ui/win32/dpi.h"
#include "ui/win32/gdi_resources.h"
#include "ui/win32/window_text.h"

namespace ui::win32 {
namespace {

UINT LabelFormat(const detail::ControlState& label) {
    UINT format =
        (label.options & option::AccessKey) != 0 ? DT_EXPANDTABS : DT_NOPREFIX | DT_EXPANDTABS;
    format |= (label.options & option::Centered) != 0 ? DT_CENTER : DT_LEFT;
    if ((label.options & option::WordWrap) != 0) {
        format |= DT_WORDBREAK;
    }
    return format;
}

// The size of the label's text on one line.
SIZE TextExtent(const detail::ControlState& label) {
    const std::string text = WindowText(label.Handle());
    const WindowDC screen(nullptr);
    const SelectedObject font(screen.get(), label.Font());
    RECT extent{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and fills extent instead. Word wrap is taken out, so that only
    // line breaks in the text itself start a new line.
    DrawTextA(screen.get(), text.c_str(), static_cast<int>(text.size()), &extent,
              (LabelFormat(label) & ~static_cast<UINT>(DT_WORDBREAK)) | DT_CALCRECT);
    return SIZE{extent.right, extent.bottom};
}

} // namespace

LabelWindowClass LabelClassOf(const ControlRow& row) {
    if ((row.options & option::Link) != 0) {
        const DWORD tabStop = (row.options & option::NoTabStop) != 0 ? 0 : WS_TABSTOP;
        return {"BUTTON", BS_OWNERDRAW | tabStop};
    }
    if ((row.options & option::AccessKey) != 0) {
        return {"STATIC", SS_OWNERDRAW};
    }
    // Else the text is the label's, never an access key: a path or a message may hold an
    // ampersand.
    return {"STATIC", SS_OWNERDRAW | SS_NOPREFIX};
}

void DrawLabel(const detail::ControlState& label, const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT bounds = item.rcItem;
    // The whole rectangle is filled first: the text is drawn with a transparent background and
    // would otherwise lie over the old one.
    FillRect(dc, &bounds, ColourBrush(label.colour, label.form->colour));
    const std::string text = WindowText(item.hwndItem);
    const SelectedObject font(dc, label.Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(item.hwndItem) != FALSE
                         ? ColourValue(label.textColour, Colour::Black)
                         : GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &bounds, LabelFormat(label));
    if ((item.itemState & ODS_FOCUS) != 0) {
        DrawFocusRect(dc, &item.rcItem);
    }
}

// Keeps the top left corner and replaces the size. The design rectangle is set to the same value
// that the move is given.
void FitLabelToText(detail::ControlState& label) {
    const SIZE text = TextExtent(label);
    const RECT fitted{label.bounds.left, label.bounds.top, label.bounds.left + text.cx,
                      label.bounds.top + text.cy};
    label.design = fitted;
    MoveControl(label, fitted);
}

// Wrapped labels keep their bounds, since their text breaks at the edge. The result is a copy;
// label.bounds is not changed.
RECT LabelWindowBounds(const detail::ControlState& label) {
    RECT window = label.bounds;
    if ((label.options & option::WordWrap) != 0) {
        return window;
    }
    // For a text 107 pixels wide in a label of 100 the overflow is 7: a centred label gains 4 on
    // the left and 3 on the right, another one all 7 on the right.
    const LONG overflow = TextExtent(label).cx - (window.right - window.left);
    if (overflow <= 0) {
        return window;
    }
    if ((label.options & option::Centered) != 0) {
        // Where the system centres a text in the label, the odd pixel to the left.
        window.left -= (overflow + 1) / 2;
        window.right += overflow / 2;
    } else {
        window.right += overflow;
    }
    return window;
}

} // namespace ui::win32

namespace ui {

Size MeasureText(const std::string& text, const FontSpec& font, int maxWidth) {
    // The font serves as its own base, so an empty face or a zero height has nothing to be filled
    // in from.
    const win32::UniqueFont created = win32::CreateFontFor(font, font);
    const win32::WindowDC screen(nullptr);
    const win32::SelectedObject selected(screen.get(), created.get());
    // The text wraps at maxWidth, scaled to pixels. DT_CALCRECT then sets the right edge to the
    // width used, which a single word wider than maxWidth can push beyond it, and the bottom to
    // the height.
    RECT extent{0, 0, win32::ScaleFrom96(maxWidth), 0};
    DrawTextA(screen.get(), text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    return Size{win32::ScaleTo96(extent.right), win32::ScaleTo96(extent.bottom)};
}

} // namespace ui
