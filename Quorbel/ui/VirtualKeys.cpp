/*
 * Translates between stored virtual-key codes and Qt keys, and spells codes as text. Letters,
 * digits, function keys and number-pad digits are worked out by arithmetic on contiguous ranges;
 * the rest come from two constant tables. kKeys serves both directions and the names, while
 * kShifted is consulted only on the way from Qt, after kKeys has failed. The way back is not
 * exact, since several Qt keys share one code.
 */
#include "Quorbel/ui/VirtualKeys.h"

namespace {

// The name is null throughout kShifted, so only rows of kKeys may be used for naming.
struct KeyRow {
    WORD virtualKey;
    int qtKey;
    const char* name;
};

// Keys whose code is not their character. The number pad's operators share their Qt keys with
// main keys; only a key with the keypad modifier is theirs.
const KeyRow kKeys[] = {
    {VK_BACK, Qt::Key_Backspace, "Backspace"},
    {VK_TAB, Qt::Key_Tab, "Tab"},
    {VK_RETURN, Qt::Key_Return, "Enter"},
    {VK_SHIFT, Qt::Key_Shift, "Shift"},
    {VK_CONTROL, Qt::Key_Control, "Ctrl"},
    {VK_MENU, Qt::Key_Alt, "Alt"},
    {VK_PAUSE, Qt::Key_Pause, "Pause"},
    {0x14, Qt::Key_CapsLock, "Caps Lock"},
    {VK_ESCAPE, Qt::Key_Escape, "Esc"},
    {VK_SPACE, Qt::Key_Space, "Space"},
    {VK_PRIOR, Qt::Key_PageUp, "Page Up"},
    {VK_NEXT, Qt::Key_PageDown, "Page Down"},
    {VK_END, Qt::Key_End, "End"},
    {VK_HOME, Qt::Key_Home, "Home"},
    {VK_LEFT, Qt::Key_Left, "Left"},
    {VK_UP, Qt::Key_Up, "Up"},
    {VK_RIGHT, Qt::Key_Right, "Right"},
    {VK_DOWN, Qt::Key_Down, "Down"},
    {VK_SNAPSHOT, Qt::Key_Print, "Print Screen"},
    {VK_INSERT, Qt::Key_Insert, "Insert"},
    {VK_DELETE, Qt::Key_Delete, "Delete"},
    {0x5D, Qt::Key_Menu, "Menu"},
    {0x90, Qt::Key_NumLock, "Num Lock"},
    {0x91, Qt::Key_ScrollLock, "Scroll Lock"},
    {0xBA, Qt::Key_Semicolon, ";"},
    {0xBB, Qt::Key_Equal, "="},
    {0xBC, Qt::Key_Comma, ","},
    {0xBD, Qt::Key_Minus, "-"},
    {0xBE, Qt::Key_Period, "."},
    {0xBF, Qt::Key_Slash, "/"},
    {0xC0, Qt::Key_QuoteLeft, "`"},
    {0xDB, Qt::Key_BracketLeft, "["},
    {0xDC, Qt::Key_Backslash, "\\"},
    {0xDD, Qt::Key_BracketRight, "]"},
    {0xDE, Qt::Key_Apostrophe, "'"},
    {VK_MULTIPLY, Qt::Key_Asterisk, "Num *"},
    {VK_ADD, Qt::Key_Plus, "Num +"},
    {VK_SUBTRACT, Qt::Key_Minus, "Num -"},
    {VK_DECIMAL, Qt::Key_Period, "Num ."},
    {VK_DIVIDE, Qt::Key_Slash, "Num /"},
};

// The shifted characters of the US layout, which Qt reports as the key of a shifted press.
const KeyRow kShifted[] = {
    {'1', Qt::Key_Exclam, nullptr},      {'2', Qt::Key_At, nullptr},
    {'3', Qt::Key_NumberSign, nullptr},  {'4', Qt::Key_Dollar, nullptr},
    {'5', Qt::Key_Percent, nullptr},     {'6', Qt::Key_AsciiCircum, nullptr},
    {'7', Qt::Key_Ampersand, nullptr},   {'8', Qt::Key_Asterisk, nullptr},
    {'9', Qt::Key_ParenLeft, nullptr},   {'0', Qt::Key_ParenRight, nullptr},
    {0xBA, Qt::Key_Colon, nullptr},      {0xBB, Qt::Key_Plus, nullptr},
    {0xBC, Qt::Key_Less, nullptr},       {0xBD, Qt::Key_Underscore, nullptr},
    {0xBE, Qt::Key_Greater, nullptr},    {0xBF, Qt::Key_Question, nullptr},
    {0xC0, Qt::Key_AsciiTilde, nullptr}, {0xDB, Qt::Key_BraceLeft, nullptr},
    {0xDC, Qt::Key_Bar, nullptr},        {0xDD, Qt::Key_BraceRight, nullptr},
    {0xDE, Qt::Key_QuoteDbl, nullptr},   {VK_TAB, Qt::Key_Backtab, nullptr},
    {VK_RETURN, Qt::Key_Enter, nullptr},
};

// Searches kKeys alone; the pointer is into the constant table, and null means the code has no
// row.
const KeyRow* RowOfVirtualKey(WORD virtualKey) {
    for (const KeyRow& row : kKeys)
        if (row.virtualKey == virtualKey)
            return &row;
    return nullptr;
}

// Upper case only: 'a' is 0x61, which as a virtual key is the number pad's 1.
bool IsLetterOrDigit(WORD virtualKey) {
    return (virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z');
}

bool IsFunctionKey(WORD virtualKey) {
    return virtualKey >= VK_F1 && virtualKey <= VK_F24;
}

} // namespace

bool IsNumberPadKey(WORD virtualKey) {
    // 0x6C is the separator key, which no keyboard of ours has.
    return virtualKey >= VK_NUMPAD0 && virtualKey <= VK_DIVIDE && virtualKey != 0x6C;
}

// The order of the tests matters. Number-pad keys come first because Qt gives them the same key
// values as the main ones. A keypad key that matches nothing there, such as an arrow, falls
// through to the general tests.
WORD VirtualKeyFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return WORD(VK_NUMPAD0 + (qtKey - Qt::Key_0));
        // The row is used without a null check, so each code in this list must keep its row in
        // kKeys.
        for (WORD code : {VK_MULTIPLY, VK_ADD, VK_SUBTRACT, VK_DECIMAL, VK_DIVIDE})
            if (RowOfVirtualKey(code)->qtKey == qtKey)
                return code;
        // Both Enter keys share VK_RETURN, so the number pad's comes back as Key_Return.
        if (qtKey == Qt::Key_Enter)
            return VK_RETURN;
    }
    // Qt's values for these keys are their ASCII characters, as are the virtual-key codes, so no
    // conversion is needed.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return WORD(qtKey);
    // Key_F5 is 4 past Key_F1, giving 0x70 + 4 = 0x74, which is VK_F5.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return WORD(VK_F1 + (qtKey - Qt::Key_F1));
    // Skipping the number pad's rows lets a main-keyboard '*' get past VK_MULTIPLY to kShifted,
    // where it gives '8'; likewise '+' gives 0xBB rather than VK_ADD.
    for (const KeyRow& row : kKeys)
        if (row.qtKey == qtKey && !IsNumberPadKey(row.virtualKey))
            return row.virtualKey;
    // Only the key is returned: '!' gives '1', and the Shift that made it must be kept by the
    // caller from the modifiers.
    for (const KeyRow& row : kShifted)
        if (row.qtKey == qtKey)
            return row.virtualKey;
    return 0;
}

int QtKeyFromVirtualKey(WORD virtualKey) {
    if (IsLetterOrDigit(virtualKey))
        return virtualKey;
    if (IsFunctionKey(virtualKey))
        return Qt::Key_F1 + (virtualKey - VK_F1);
    // VK_NUMPAD0 + 3 gives Key_3, the same as the main '3'. Without the keypad modifier the way
    // back would yield '3', not the number pad's code.
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
        return Qt::Key_0 + (virtualKey - VK_NUMPAD0);
    const KeyRow* row = RowOfVirtualKey(virtualKey);
    return row ? row->qtKey : int(Qt::Key_unknown);
}

Qt::KeyboardModifiers ModifiersFromAccelFlags(BYTE flags) {
    Qt::KeyboardModifiers modifiers;
    if (flags & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (flags & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (flags & FALT)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

// Modifiers without an accelerator flag, such as Meta and the keypad modifier, are dropped.
BYTE AccelFlagsFromModifiers(Qt::KeyboardModifiers modifiers) {
    BYTE flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= FSHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= FCONTROL;
    if (modifiers & Qt::AltModifier)
        flags |= FALT;
    return flags;
}

QString VirtualKeyName(WORD virtualKey) {
    if (IsLetterOrDigit(virtualKey))
        return QString(QChar(virtualKey));
    // The 1 is added because F1 is at offset 0: 0x74 - 0x70 + 1 gives "F5".
    if (IsFunctionKey(virtualKey))
        return QStringLiteral("F%1").arg(virtualKey - VK_F1 + 1);
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
        return QStringLiteral("Num %1").arg(virtualKey - VK_NUMPAD0);
    const KeyRow* row = RowOfVirtualKey(virtualKey);
    return row ? QString::fromLatin1(row->name) : QString();
}

// The key is named first, so that modifiers alone never make a text such as "Ctrl+". The order of
// the prefixes is fixed: 'P' with flags 0x0C (FCONTROL and FSHIFT) gives "Ctrl+Shift+P".
QString AcceleratorText(WORD virtualKey, BYTE flags) {
    const QString key = VirtualKeyName(virtualKey);
    if (key.isEmpty())
        return QString();
    QString text;
    if (flags & FCONTROL)
        text += QStringLiteral("Ctrl+");
    if (flags & FSHIFT)
        text += QStringLiteral("Shift+");
    if (flags & FALT)
        text += QStringLiteral("Alt+");
    return text + key;
}
