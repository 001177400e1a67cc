#pragma once
// Context menus written as tables: a command (id and text), a separator (neither) or a popup (text
// and entries), filled into a QMenu whose actions carry their "commandId" and run the caller's
// handler when triggered. User-interface thread only.
#include <QIcon>

#include <functional>
#include <vector>

#include "platform/WinTypes.h"

class QMenu;

struct MenuEntry {
    UINT id = 0;
    const char* text = nullptr;
    std::vector<MenuEntry> entries = {};
};

inline const MenuEntry kMenuSeparator{};

inline MenuEntry Popup(const char* text, std::vector<MenuEntry> entries) {
    return MenuEntry{0, text, std::move(entries)};
}

// Popups become sub-menus, entries without an id separators; a command's picture is icon(id).
void FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries, const std::function<QIcon(UINT)>& icon,
              const std::function<void(UINT)>& run);
