#pragma once
// Lets the user pick one command of the program from its menus, grouped by the menu it sits in
// (the mouse-gesture options bind a gesture to the chosen command).
//
// The commands are collected from the menu's actions: each sub-menu is a category of its items,
// whose texts carry the path of sub-menus above them ("View \ Sort \ By Name"); every command is
// also in the all-commands category, listed last and sorted by path. "&" marks and the shortcut
// after a tab are dropped.
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <functional>

#include "platform/WinTypes.h"

class CCommandsListBox;
class QAction;
class QLabel;
class QListWidget;

struct CommandEntry {
    UINT id = 0;
    QString text;
    QIcon picture;
};

class CDlgCommands : public QDialog {
    Q_OBJECT
public:
    // `menu` is the list of top menu items (a menu bar's actions); `prompt` gives a command's
    // status-bar prompt.
    CDlgCommands(const QList<QAction*>& menu, std::function<QString(UINT)> prompt, QWidget* parent = nullptr);

    const QStringList& Categories() const { return m_categories; }
    const QList<CommandEntry>& Entries(const QString& category) const;
    const QString& AllCategory() const { return m_strAllCategory; }
    // The entry chosen, null when none is.
    const CommandEntry* Chosen() const { return m_nChosen >= 0 ? &m_shown[m_nChosen] : nullptr; }

    QListWidget* CategoryList() const { return m_pCategories; }
    CCommandsListBox* CommandList() const { return m_pCommands; }
    QLabel* Description() const { return m_pDescription; }

private:
    void CollectCommands(const QList<QAction*>& items, const QString& category, const QString& path);
    void AddEntry(const QString& category, CommandEntry entry);
    void OnSelectCategory();
    void OnSelectCommand();

    QList<QAction*> m_menu;
    std::function<QString(UINT)> m_prompt;
    QStringList m_categories;
    QHash<QString, QList<CommandEntry>> m_entries;
    QString m_strAllCategory;
    QList<CommandEntry> m_shown;
    int m_nChosen = -1;
    QListWidget* m_pCategories;
    CCommandsListBox* m_pCommands;
    QLabel* m_pDescription;
};
