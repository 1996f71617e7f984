#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include "ui/form.h"
#include "ui/win32/window_handles.h"

namespace ui::win32 {

// A font of spec; what spec leaves empty comes from base. Heights are scaled to the screen's dpi.
UniqueFont CreateFontFor(const FontSpec& spec, const FontSpec& base);

// The colour, with Inherit standing for fallback.
COLORREF ColourValue(Colour colour, Colour fallback);

// A brush of the colour that lives as long as the program; callers never delete it.
HBRUSH ColourBrush(Colour colour, Colour fallback);

// The picture's icon at the system's icon size, shared; callers never destroy it.
HICON LoadPicture(PictureSource picture);

} // namespace ui::win32
