#pragma once
// The main frame's menus by resource number, and the English text of each of its commands.
//
// A menu is built from a table of items (command id and text, a separator, or a popup with its
// own items); the commands take their actions from `action`, so a command that sits in several
// menus and toolbars is one action. User-interface thread only.
#include <QString>
#include <functional>

#include "platform/WinTypes.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

using FrameActionFor = std::function<QAction*(UINT id)>;

// The menu bar of menu 128 (browse tabs) or 130 (image tabs).
void FillMenuBar(QMenuBar* bar, int menuId, const FrameActionFor& action);
// The same menus as popups of a menu (the caption bar's main menu).
void FillMainMenu(QMenu* menu, int menuId, const FrameActionFor& action);
// Popup `index` of menu 313 (tab bar), 322 (new tab), 323 (view modes), 342 (toolbar drop-downs), 343 (bar
// and pane toggles), 398 (application look) or 420 (the notification-area icon, "Tray"); null for
// another menu or index.
QMenu* CreatePopupMenu(int menuId, int index, const FrameActionFor& action, QWidget* parent);

// Makes a menu entry of the command with the menu's own text (id 0: an entry without a command).
using FrameEntryFor = std::function<QAction*(UINT id, const QString& text, QMenu* menu)>;
// Popup `index` of the file list's menus 311 (the header's columns, popup 0) and 314 (item menus:
// 0 the empty area, 1 pictures, 2 other files, 3 folders, 6 favourites, 7 a shortcut's target,
// 8 the histogram pane's channels; the category pane's 9 a category, 10 a tag, 11 another node),
// titled by its name in the menu ("HeaderCtrl", "List", "Images", ...); null for another menu or
// index.
QMenu* CreateListPopupMenu(int menuId, int index, const FrameEntryFor& entry, QWidget* parent);

// The English menu text of a command ("" when it has none).
QString FrameCommandText(UINT id);
