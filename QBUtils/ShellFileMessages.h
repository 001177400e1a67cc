#pragma once
// The messages of the shell file operations.
//
// CShellHelper::DoFileOperation sends the two UM_ codes to its notify window, synchronously (the
// reply is ignored): wParam is the operation code (FO_*), lParam a `const QString*` to the
// destination text, valid only during the call (null before an operation without a destination).
#include "platform/WinTypes.h"

inline constexpr UINT UM_BEFORE_FILE_OPERATION = 0x0400 + 300; // 0x052C
inline constexpr UINT UM_AFTER_FILE_OPERATION = 0x0400 + 301;  // 0x052D

// The registered message "QB_ON_AFTER_SHELL_COMMAND", registered when the library loads. The
// browser sends it to its owner window after running a shell command.
extern const UINT QB_ON_AFTER_SHELL_COMMAND;
