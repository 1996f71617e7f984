#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include "ui/win32/form_state.h"

// Labels are windows of their own, so that screen readers and other programs can read their text:
// a static control, or a button for a link label, which the keyboard can reach and press. The form
// draws both itself, so that they look as a painted label would.
namespace ui::win32 {

// The window class and styles of a label's window.
struct LabelWindowClass {
    const char* name;
    DWORD style;
};
LabelWindowClass LabelClassOf(const ControlRow& row);

// Draws the label into its window; a link with the keyboard focus shows a focus frame.
void DrawLabel(const detail::ControlState& label, const DRAWITEMSTRUCT& item);

// Gives an auto-size label the size of its text.
void FitLabelToText(detail::ControlState& label);

// Where the label's window stands. A one-line text that does not fit its label shows whole rather
// than cut, as fonts differ a little between systems: the window reaches past the label's ends, on
// both sides when the text is centred.
RECT LabelWindowBounds(const detail::ControlState& label);

} // namespace ui::win32
