/*
 * Reads the name and value that a control exposes through Microsoft Active Accessibility.
 * ReadAccessibleText gets the IAccessible object of the window's client area, and Property fetches
 * each text and has Narrow convert it to the ANSI code page. Without such an object the result is
 * empty.
 */
#include "tests/driver/accessible_text.h"

#include <oleacc.h>

#include <memory>

namespace {

// The interface's identifier, spelled out: the one in MinGW-w64's import library is not it.
constexpr IID kAccessibleInterface{
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

struct ReleaseInterface {
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};
using UniqueAccessible = std::unique_ptr<IAccessible, ReleaseInterface>;

struct FreeString {
    void operator()(BSTR text) const noexcept { SysFreeString(text); }
};
using UniqueString = std::unique_ptr<OLECHAR, FreeString>;

std::string Narrow(const UniqueString& text) {
    if (!text) {
        return {};
    }
    const int wide = static_cast<int>(SysStringLen(text.get()));
    // The first call only measures. The given length leaves out the terminating zero, so the size
    // does too: "abc" gives 3.
    const int size = WideCharToMultiByte(CP_ACP, 0, text.get(), wide, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.get(), wide, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

template <class Getter> std::string Property(IAccessible& object, Getter getter) {
    VARIANT self{};
    self.vt = VT_I4;
    // Asks about the object itself, not one of its children.
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT result = (object.*getter)(self, &text);
    // Takes ownership before the result is looked at, so the string is freed either way. S_FALSE,
    // a success code without a value, yields empty text.
    const UniqueString owned(text);
    return result == S_OK ? Narrow(owned) : std::string();
}

} // namespace

AccessibleText ReadAccessibleText(HWND control) {
    void* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          kAccessibleInterface, &object)) ||
        object == nullptr) {
        return {};
    }
    const UniqueAccessible accessible(static_cast<IAccessible*>(object));
    return AccessibleText{.name = Property(*accessible, &IAccessible::get_accName),
                          .value = Property(*accessible, &IAccessible::get_accValue)};
}
