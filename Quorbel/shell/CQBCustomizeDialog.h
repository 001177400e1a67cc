#pragma once
// The toolbar customisation dialog. Its Commands page lists the commands of the menus added
// (AddLocalizedMenu), translated, by category: one for each popup of a menu bar and "All
// Commands". Its Toolbars page shows or hides each toolbar, reorders the buttons of the one
// selected and resets it to its first buttons. No keyboard page: keys are not assigned here.
#include <QDialog>
#include <functional>

#include "platform/WinTypes.h"

class QAction;
class QListWidget;
class QToolBar;

class CQBCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    using ButtonsOf = std::function<QList<UINT>(QToolBar*)>; // a toolbar's first buttons, 0 a separator
    using ActionOf = std::function<QAction*(UINT)>;
    using AfterReset = std::function<void(QToolBar*)>;

    CQBCustomizeDialog(const QList<QToolBar*>& toolBars, ButtonsOf buttons, ActionOf action,
                       AfterReset afterReset, QWidget* parent = nullptr);

    // Adds the commands of menu 128 or 130 in the chosen language (entries of the same popup title
    // join one category, each command listed once in it); false for another menu.
    bool AddLocalizedMenu(int menuId);
    QListWidget* CategoryList() const { return m_pCategories; }
    QListWidget* CommandList() const { return m_pCommands; }

    // Moves the selected button of the selected toolbar by one place (-1 up, 1 down).
    void MoveButton(int step);
    void ResetToolBar();
    QListWidget* ToolBarList() const { return m_pToolBars; }
    QListWidget* ButtonList() const { return m_pButtons; }

private:
    struct Command {
        UINT id;
        QString text;
    };
    struct Category {
        QString name;
        QList<Command> commands;
    };

    QWidget* CreateCommandsPage();
    QWidget* CreateToolBarsPage();
    QToolBar* SelectedToolBar() const;
    void FillButtons();
    void FillCommands();
    void AddCommands(const QList<QAction*>& entries, Category& category);

    QList<Category> m_categories; // "All Commands" last

    QList<QToolBar*> m_toolBars;
    ButtonsOf m_buttonsOf;
    ActionOf m_actionOf;
    AfterReset m_afterReset;
    QListWidget* m_pCategories;
    QListWidget* m_pCommands;
    QListWidget* m_pToolBars;
    QListWidget* m_pButtons;
};
