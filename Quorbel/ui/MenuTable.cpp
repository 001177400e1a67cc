#include "Quorbel/ui/MenuTable.h"

#include <QMenu>

void FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries, const std::function<QIcon(UINT)>& icon,
              const std::function<void(UINT)>& run) {
    for (const MenuEntry& entry : entries) {
        if (!entry.entries.empty()) {
            FillMenu(menu->addMenu(QString::fromUtf8(entry.text)), entry.entries, icon, run);
        } else if (entry.id == 0) {
            menu->addSeparator();
        } else {
            QAction* action = menu->addAction(icon(entry.id), QString::fromUtf8(entry.text));
            action->setProperty("commandId", entry.id);
            QObject::connect(action, &QAction::triggered, menu, [run, id = entry.id] { run(id); });
        }
    }
}
