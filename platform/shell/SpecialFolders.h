#pragma once
// The well-known folders by their shell numbers, mapped onto the desktop's own folders.
//
// Desktop is the top of the namespace (the empty list) and its folder is the XDG desktop folder;
// Documents and Pictures are the XDG user folders, Pictures the home folder while the user has no
// pictures folder; the Recycle Bin is the freedesktop trash's
// "files" folder in $XDG_DATA_HOME; My Computer is the file-system root. Control Panel, Printers,
// Fonts, Internet and Network have no folder here: their path is empty and their list null.
// The locations are read on every call, so a change of the user's folders takes effect at once.
#include <QString>

#include "platform/shell/ItemIdList.h"

enum SpecialFolderNumber : int {
    CSIDL_DESKTOP = 0x00,
    CSIDL_INTERNET = 0x01,
    CSIDL_CONTROLS = 0x03,
    CSIDL_PRINTERS = 0x04,
    CSIDL_PERSONAL = 0x05,
    CSIDL_BITBUCKET = 0x0A,
    CSIDL_DRIVES = 0x11,
    CSIDL_NETWORK = 0x12,
    CSIDL_FONTS = 0x14,
    CSIDL_MYPICTURES = 0x27,
};

// The folder of a special folder; empty for one we have no folder for.
QString SpecialFolderPath(int number);

// A new list (from the shell allocator) for a special folder, whether or not its folder exists
// yet; null for one we have no folder for.
LPITEMIDLIST SpecialFolderIDList(int number);
