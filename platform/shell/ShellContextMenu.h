#pragma once
// The context menu of shell items (a crumb's folder, the file list's selection, a tree node).
//
// Linux has no shell context menu with extensions, so this one offers what every desktop can do:
// "Open" (the default item) with the desktop's handler, and "Properties" only when a file manager
// answers on the session bus. The verbs run through platform/shell/ShellVerbs.h. As the system's
// menus did, the items are numbered from a first command given by the caller; the chosen number
// is returned by the tracking and handed back to InvokeCommand.
//
// User-interface thread only; the menu is tracked modally, so the owner may be gone afterwards.
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QWidget;

class ShellContextMenu {
public:
    // The verbs this menu can offer, in menu order.
    enum Verb { VerbOpen, VerbProperties };

    ShellContextMenu(const QStringList& paths, QWidget* owner);

    // Appends the items to menu, numbered from firstCommand up (stored as each action's data), the
    // default item set as the menu's default action; the number of items added.
    int QueryContextMenu(QMenu* menu, int firstCommand);
    // Runs the item with that offset from the first command (0 = the first item added); false
    // when there is no such item or the verb failed.
    bool InvokeCommand(int offset);

    // Builds a popup and tracks it at the point (global coordinates); the chosen number, 0 when
    // the menu was dismissed.
    int TrackPopupMenu(const QPoint& at, int firstCommand = 1);
    // Chooses in place of the user in tests: given the filled popup, the number to return.
    static void SetTrackHook(std::function<int(QMenu*)> hook);
    // Where the last menu was tracked (global coordinates), for the tests.
    static QPoint LastTrackPoint();

    const QList<Verb>& Verbs() const { return m_verbs; }

private:
    QStringList m_paths;
    QWidget* m_pOwner;
    QList<Verb> m_verbs; // what QueryContextMenu offered, by offset
};
