#pragma once
// Keys as the program stores them: virtual-key codes with the accelerator flags (the hot keys in
// the profile, the hot-key field), and their one translation to and from Qt's keys.
//
// Every place that turns a stored key into a Qt key or back goes through this table, so the tray,
// the capture hot key and the option pages agree on what a code means. Thread-safe (tables only).
#include <QString>
#include <Qt>

#include "platform/WinTypes.h"

// Accelerator flags (the fVirt byte of an accelerator).
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

// One accelerator: flags, virtual-key code, command.
struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

// Virtual-key codes that code names; letters and digits are their upper-case characters.
inline constexpr WORD VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
                      VK_MENU = 0x12, VK_PAUSE = 0x13, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
                      VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
                      VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
                      VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
                      VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F5 = 0x74, VK_F24 = 0x87;

// The virtual key of a Qt key (Qt::KeypadModifier picks the number pad's codes); 0 for a key
// without one. Shifted symbols of the US layout ('!', '{' ...) give their key's code, as the
// keyboard reports the key, not the character.
WORD VirtualKeyFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The Qt key of a virtual key (number-pad codes give the digit or operator key; ask
// IsNumberPadKey for the keypad modifier); Qt::Key_unknown for a code without one.
int QtKeyFromVirtualKey(WORD virtualKey);
bool IsNumberPadKey(WORD virtualKey);
// The modifier keys of accelerator flags, and back (FVIRTKEY is not among them).
Qt::KeyboardModifiers ModifiersFromAccelFlags(BYTE flags);
BYTE AccelFlagsFromModifiers(Qt::KeyboardModifiers modifiers);

// The name of a key as the hot-key field shows it ("P", "F5", "Num 3", "Page Up"); empty for a
// code without a name.
QString VirtualKeyName(WORD virtualKey);
// "Ctrl+Shift+Alt+<key>" with the modifiers the flags hold; empty when the key has no name.
QString AcceleratorText(WORD virtualKey, BYTE flags);
