#pragma once
// A toolbar's drop-down button: the command's button with a menu beside its arrow.
//
// Put on a toolbar it is a QToolButton in split mode (a click runs the command, the arrow opens
// the drop-down) that follows the bar's icon size and text-label style. Its drop-down is a copy of
// the source menu with actions of its own, so each command entry can show the whole language text
// of its id while the same command elsewhere (the menu bar) keeps the part after the line feed;
// popups are translated by their title; disabled entries, check marks and the default entry are
// kept. The entries keep their "commandId", so whatever fills a popup as it opens still finds its
// markers. User-interface thread only.
#include <QWidgetAction>

#include "platform/WinTypes.h"

class CommandActions;
class CQBPopupMenu;
class QMenu;

class CQBMenuButton : public QWidgetAction {
    Q_OBJECT
public:
    // The action runs command id through actions (as do the drop-down's entries); the source is
    // only read. The button shows image and text.
    CQBMenuButton(UINT id, const QMenu* source, const QIcon& image, const QString& text,
                  CommandActions* actions, QObject* parent);

    CQBPopupMenu* Popup() const { return m_pPopup; }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    void CreateFromMenu(const QMenu* source, QMenu* into);

    CommandActions* m_pActions;
    CQBPopupMenu* m_pPopup;
};
