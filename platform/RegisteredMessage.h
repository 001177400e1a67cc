#pragma once
// Registered window messages: a message code given out by name, the same for every caller in the
// process, from the range 0xC000 to 0xFFFF that no UM_* code uses. Thread-safe.
#include <QString>

#include "platform/WinTypes.h"

// The code registered under name (names match exactly); 0 for an empty name or when the range is
// used up.
UINT RegisterWindowMessage(const QString& name);
