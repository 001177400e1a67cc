/*
 * Finds commands in a menu tree and lists them in a combo box under the titles of their sub-menus.
 * LoadMenuString2ComboBox hands the tree to a ComboLoader, whose Walk keeps the titles on the
 * current branch in m_titles, one slot per level. AddCommand joins those titles with the command's
 * own text, which it gets from GetMenuItemString.
 */
#include "QBCommon/MenuStrings.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

#include "platform/Commands.h"

namespace {

constexpr int kMaxTitleLevels = 5;
constexpr qsizetype kMaxItemText = 259;
constexpr qsizetype kMaxTitleText = 519;

// Searches depth first and returns the first match, so with a repeated id the earlier entry wins.
const QAction* FindCommand(const QMenu* menu, UINT id) {
    for (const QAction* action : menu->actions()) {
        if (CommandActions::CommandIdOf(action) == id)
            return action;
        if (const QMenu* sub = action->menu()) {
            if (const QAction* found = FindCommand(sub, id))
                return found;
        }
    }
    return nullptr;
}

// Menu texts carry their shortcut after a TAB, sometimes written as the two characters "\t".
QString CutAtTab(QString text) {
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? text : text.left(tab);
}

class ComboLoader {
public:
    explicit ComboLoader(QComboBox* combo) : m_combo(combo) {}

    void Walk(QMenu* menu, int level) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            if (QMenu* sub = action->menu()) {
                // m_titles has slots 0 to 4 only. Commands at level 5 still use all five, but a
                // sub-menu there would have no slot.
                if (level >= kMaxTitleLevels)
                    continue;
                QString title = action->text().left(kMaxTitleText);
                title.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
                title = CutAtTab(title.remove(u'&'));
                if (!title.isEmpty())
                    m_titles[level] = title;
                Walk(sub, level + 1);
                // An empty title is not stored above, so without this the next untitled sub-menu
                // would show its neighbour's title.
                m_titles[level].clear();
                continue;
            }
            AddCommand(menu, action, level);
        }
    }

private:
    void AddCommand(QMenu* menu, const QAction* action, int level) {
        const UINT id = CommandActions::CommandIdOf(action);
        // Id 0 must stop here, as GetMenuItemString would name it "None".
        if (id == 0)
            return;
        QString text;
        for (int i = 0; i < level; ++i) {
            if (!m_titles[i].isEmpty())
                text += m_titles[i] + QStringLiteral(" \\ ");
        }
        QString name;
        GetMenuItemString(name, menu, int(id));
        text += name;
        // m_next grows only on insertion, so skipped actions leave no gap and entries already in
        // the box move behind the new ones.
        if (!text.isEmpty())
            m_combo->insertItem(m_next++, text, id);
    }

    QComboBox* m_combo;
    QString m_titles[kMaxTitleLevels];
    int m_next = 0;
};

} // namespace

void GetMenuItemString(QString& out, QMenu* menu, int id) {
    if (id == 0) {
        out = QStringLiteral("None");
        return;
    }
    if (menu) {
        if (const QAction* action = FindCommand(menu, UINT(id)))
            out = action->text().left(kMaxItemText);
    }
    out = CutAtTab(out.remove(u'&'));
}

void LoadMenuString2ComboBox(QMenu* menu, QComboBox* combo) {
    if (!menu || !combo)
        return;
    ComboLoader(combo).Walk(menu, 0);
}
