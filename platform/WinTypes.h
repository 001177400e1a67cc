#pragma once
// The integer types that travel with window messages and command ids. Messages keep the codes
// and argument meanings the program was designed with, so their arguments keep these widths.
#include <cstdint>

using UINT = unsigned int;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// The answers of a message box, as the buttons that closed it.
enum MessageBoxResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
    // Our own: the buttons of a failed file in a batch (MB_SKIPSKIPALLCANCEL).
    IDSKIP = 20,
    IDSKIPALL = 21,
};

// Message box type flags: buttons in the low nibble, icon in the next, default button above.
enum MessageBoxType : UINT {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    // Our own: Skip, Skip All and Cancel, as the file-conflict dialog has them.
    MB_SKIPSKIPALLCANCEL = 0x0007,
    MB_ICONSTOP = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_DEFBUTTON2 = 0x0100,
    MB_DEFBUTTON3 = 0x0200,
};

// Results of the shell's parsing and binding calls: negative values are failures.
using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
inline constexpr bool SUCCEEDED(HRESULT result) {
    return result >= 0;
}
inline constexpr bool FAILED(HRESULT result) {
    return result < 0;
}

// A colour as the settings and drawing code keep it: red in the low byte, then green, then blue
// (0x00BBGGRR).
using COLORREF = std::uint32_t;
inline constexpr COLORREF RGB(int red, int green, int blue) {
    return COLORREF(red & 0xFF) | COLORREF(green & 0xFF) << 8 | COLORREF(blue & 0xFF) << 16;
}
