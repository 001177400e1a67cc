#pragma once
// The toolbar customisation dialog: shows or hides each toolbar, reorders the buttons of the one
// selected and resets it to its first buttons.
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

    // Moves the selected button of the selected toolbar by one place (-1 up, 1 down).
    void MoveButton(int step);
    void ResetToolBar();
    QListWidget* ToolBarList() const { return m_pToolBars; }
    QListWidget* ButtonList() const { return m_pButtons; }

private:
    QToolBar* SelectedToolBar() const;
    void FillButtons();

    QList<QToolBar*> m_toolBars;
    ButtonsOf m_buttonsOf;
    ActionOf m_actionOf;
    AfterReset m_afterReset;
    QListWidget* m_pToolBars;
    QListWidget* m_pButtons;
};
