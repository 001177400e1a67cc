#pragma once
// What the tests of the Preview pane's document windows share: an item known by its path, files
// they write, and the menu a window opens, looked at and closed while it is up.
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "QBCommon/Paths.h"
#include "Quorbel/catalogue/CItemFile.h"

namespace preview_fixture {

class PathItem : public CItemFile {
public:
    explicit PathItem(const QString& path) : m_path(path) {}
    QString GetPath() override { return m_path; }
    QString GetTargetPath() override { return m_path; }
    QString GetExt() override { return _GetExtName(m_path); }
    bool IsFile() override { return true; }

private:
    QString m_path;
};

inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// A file of size bytes that starts with head; the rest is a hole that reads as zeros.
inline QString SparseFile(const QTemporaryDir& dir, const QString& name, const QByteArray& head,
                          qint64 size) {
    const QString path = WriteFile(dir, name, head);
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.resize(size);
    return path;
}

// Runs open (which shows a menu and waits in it), hands the menu to look at while it is up, then
// closes it.
inline void WithOpenMenu(const std::function<void()>& open, const std::function<void(QMenu*)>& look) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            seen = true;
            look(menu);
            menu->close();
        }
    });
    open();
    if (!seen)
        look(nullptr);
}

// The entry of a menu with the command id, searched through its submenus.
inline QAction* FindCommand(QMenu* menu, UINT id) {
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            if (QAction* found = FindCommand(action->menu(), id))
                return found;
        } else if (action->property("commandId").toUInt() == id) {
            return action;
        }
    }
    return nullptr;
}

} // namespace preview_fixture
