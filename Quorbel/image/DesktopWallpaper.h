#pragma once
// Setting a picture as the desktop wallpaper, and giving the desktop back the wallpaper it had.
//
// The picture goes to "quorbel_wallpaper.bmp" in the per-user folder (a BMP item's file copied,
// any other picture saved as BMP, written beside the target and renamed), and the desktop named by
// XDG_CURRENT_DESKTOP is told through its own settings program, always with argument lists:
// GNOME-like desktops by gsettings, XFCE by xfconf-query, KDE Plasma by a script sent over D-Bus.
// Before our first change the desktop's own picture and style are recorded in our settings
// (section "Wallpaper"), which style 3 restores. An unknown desktop gets nothing and false.
//
// Threads: user-interface thread.
#include <QString>
#include <QStringList>

#include <functional>

class CItemFile;

// Styles: 0 centred, 1 tiled, 2 stretched, 3 restore the desktop's own wallpaper (no item needed).
// True when the wallpaper file was written and the desktop told; false otherwise.
bool SetDesktopWallpaper(CItemFile* item, int style);

// The path of the wallpaper file.
QString DesktopWallpaperPath();

// Runs a desktop settings program and gives back what it printed; false when it did not run or
// failed. Tests put a recorder here; null restores running the program.
using WallpaperCommandRunner =
    std::function<bool(const QString& program, const QStringList& arguments, QString* output)>;
void SetWallpaperCommandRunner(WallpaperCommandRunner runner);
