#pragma once
// Texts of menu commands, for the lists where the user picks a command by name (keyboard and
// gesture settings). Commands are actions whose "commandId" property holds their id (see
// CommandActions); actions without an id are not commands. User-interface thread only.
#include <QString>

class QComboBox;
class QMenu;

// out = the text of command `id` in `menu` or its sub-menus (at most 259 characters), or "None"
// for id 0. When the command is not found out keeps what it held. Then every "&" is removed and
// the text is cut at its first TAB, where the shortcut begins.
void GetMenuItemString(QString& out, QMenu* menu, int id);

// Inserts one entry per command of the menu tree, depth first, as "File \ Save as", with the
// command id as the entry's data. The entries go in at positions 0, 1, 2... Titles of up to five
// enclosing sub-menus are kept; deeper sub-menus are not walked.
void LoadMenuString2ComboBox(QMenu* menu, QComboBox* combo);
