#pragma once
// The toolbar and menu picture of a command: the style's standard picture where one fits, else a
// small badge with the command's initial. Null for a command without a picture.
#include <QIcon>

#include "platform/WinTypes.h"

QIcon CommandIcon(UINT id);
