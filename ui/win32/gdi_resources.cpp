#include "ui/win32/gdi_resources.h"

#include "platform/win32/last_error.h"
#include "ui/win32/dpi.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace ui::win32 {
namespace {

// When fallback is Inherit too, Inherit comes back, and both callers then end at the button face
// colour.
Colour Resolve(Colour colour, Colour fallback) {
    return colour == Colour::Inherit ? fallback : colour;
}

HBRUSH BlueBrush() {
    // Windows has no stock blue brush, so one is created on the first call and kept until the
    // program ends.
    static const UniqueBrush brush(CreateSolidBrush(RGB(0, 0, 255)));
    return brush.get();
}

// The program's own icon: the first icon group among its resources, as the desktop shows it.
HICON LoadProgramIcon() {
    struct IconGroup {
        ULONG_PTR number = 0;
        std::string name;
        bool found = false;
    } group;
    HMODULE module = GetModuleHandleA(nullptr);
    EnumResourceNamesA(
        module, RT_GROUP_ICON,
        [](HMODULE, LPCSTR, LPSTR name, LONG_PTR found) -> BOOL {
            // A string name is valid only during this call, so it is copied; a numeric identifier
            // travels in the pointer value itself.
            auto& first = *reinterpret_cast<IconGroup*>(found);
            if (IS_INTRESOURCE(name)) {
                first.number = reinterpret_cast<ULONG_PTR>(name);
            } else {
                first.name = name;
            }
            first.found = true;
            // FALSE stops the enumeration, which keeps the first group.
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&group));
    HICON icon = nullptr;
    if (group.found) {
        // An empty string here means that the group is identified by its number.
        const char* name = group.name.empty() ? MAKEINTRESOURCEA(group.number) : group.name.c_str();
        icon = static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_SHARED));
    }
    return icon != nullptr ? icon : LoadIconA(nullptr, IDI_APPLICATION);
}

} // namespace

UniqueFont CreateFontFor(const FontSpec& spec, const FontSpec& base) {
    LOGFONTA font{};
    font.lfHeight = ScaleFontHeightFrom96(spec.height != 0 ? spec.height : base.height);
    font.lfWeight = spec.bold || base.bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = spec.underline || base.underline ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    const std::string_view face = spec.face.empty() ? base.face : spec.face;
    std::copy_n(face.begin(), std::min(face.size(), sizeof font.lfFaceName - 1),
                std::begin(font.lfFaceName));
    UniqueFont created(CreateFontIndirectA(&font));
    if (!created) {
        platform::win32::ThrowLastError("Cannot create the font " + std::string(face));
    }
    return created;
}

COLORREF ColourValue(Colour colour, Colour fallback) {
    switch (Resolve(colour, fallback)) {
    case Colour::White:
        return RGB(255, 255, 255);
    case Colour::Black:
        return RGB(0, 0, 0);
    case Colour::Blue:
        return RGB(0, 0, 255);
    case Colour::Inherit:
    case Colour::ButtonFace:
        break;
    }
    return GetSysColor(COLOR_BTNFACE);
}

HBRUSH ColourBrush(Colour colour, Colour fallback) {
    switch (Resolve(colour, fallback)) {
    case Colour::White:
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    case Colour::Black:
        return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    case Colour::Blue:
        return BlueBrush();
    case Colour::Inherit:
    case Colour::ButtonFace:
        break;
    }
    return GetSysColorBrush(COLOR_BTNFACE);
}

HICON LoadPicture(PictureSource picture) {
    switch (picture) {
    case PictureSource::ProgramIcon:
        return LoadProgramIcon();
    case PictureSource::Warning:
        return LoadIconA(nullptr, IDI_WARNING);
    case PictureSource::Error:
        return LoadIconA(nullptr, IDI_ERROR);
    case PictureSource::Information:
        return LoadIconA(nullptr, IDI_INFORMATION);
    case PictureSource::Question:
        return LoadIconA(nullptr, IDI_QUESTION);
    case PictureSource::None:
        break;
    }
    return nullptr;
}

} // namespace ui::win32
