/*
 * Fills a menu with verbs and runs the one chosen. QueryContextMenu records the verbs in m_verbs
 * in the order of their items, and InvokeCommand looks them up there, so it finds nothing until a
 * menu has been filled. The tracking hook and last point are shared by all instances.
 */
#include "platform/shell/ShellContextMenu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "platform/shell/ShellVerbs.h"

namespace {

std::function<int(QMenu*)>& TrackHook() {
    static std::function<int(QMenu*)> hook;
    return hook;
}

QPoint& TrackPoint() {
    static QPoint point;
    return point;
}

} // namespace

ShellContextMenu::ShellContextMenu(const QStringList& paths, QWidget* owner)
    : m_paths(paths), m_pOwner(owner) {}

int ShellContextMenu::QueryContextMenu(QMenu* menu, int firstCommand) {
    m_verbs.clear();
    if (!menu || m_paths.isEmpty())
        return 0;
    auto add = [&](Verb verb, const QString& text) {
        QAction* action = menu->addAction(text);
        // With firstCommand 1, Open gets 1 and Properties 2; the caller subtracts 1 again, so
        // InvokeCommand(1) shows the properties.
        action->setData(firstCommand + int(m_verbs.size()));
        m_verbs << verb;
        return action;
    };
    menu->setDefaultAction(add(VerbOpen, QStringLiteral("&Open")));
    if (HasFileManager())
        add(VerbProperties, QStringLiteral("P&roperties"));
    return int(m_verbs.size());
}

bool ShellContextMenu::InvokeCommand(int offset) {
    if (offset < 0 || offset >= m_verbs.size())
        return false;
    switch (m_verbs[offset]) {
    case VerbOpen: {
        bool opened = true;
        // The call stands before "&& opened" so that one failure does not keep the remaining paths
        // from being opened.
        for (const QString& path : std::as_const(m_paths))
            opened = OpenPathInShell(path) && opened;
        return opened;
    }
    case VerbProperties:
        return ShowItemProperties(m_paths);
    }
    return false;
}

int ShellContextMenu::TrackPopupMenu(const QPoint& at, int firstCommand) {
    // The owner may go while the menu is open, and its menu with it.
    QPointer<QMenu> popup = new QMenu(m_pOwner);
    int chosen = 0;
    TrackPoint() = at;
    if (QueryContextMenu(popup, firstCommand) > 0) {
        if (TrackHook()) {
            chosen = TrackHook()(popup);
        } else {
            QAction* action = popup->exec(at);
            // If the menu was destroyed during exec, its action went too, so popup is tested
            // before action is read.
            chosen = popup && action ? action->data().toInt() : 0;
        }
    }
    delete popup.data();
    return chosen;
}

void ShellContextMenu::SetTrackHook(std::function<int(QMenu*)> hook) {
    TrackHook() = std::move(hook);
}

QPoint ShellContextMenu::LastTrackPoint() {
    return TrackPoint();
}
