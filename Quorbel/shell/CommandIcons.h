#pragma once
// The toolbar and menu picture of a command, one for every toolbar, menu and context menu that
// shows the command. In this order: the desktop icon theme's picture for the command's standard
// icon name (its "-symbolic" form where the theme has only that), the program's own drawn
// picture, and last a small badge with the command's initial. Null for a command without a
// picture or a text.
//
// Symbolic pictures are painted in the palette's button-text colour at paint time, so they
// follow a dark palette without being made again. The icons made are kept until the icon theme
// or the palette changes. User-interface thread only.
#include <QIcon>

#include "platform/WinTypes.h"

QIcon CommandIcon(UINT id);

// Where a command's picture comes from.
enum class CommandIconSource { None, Theme, Drawn, Badge };
CommandIconSource CommandIconSourceOf(UINT id);
