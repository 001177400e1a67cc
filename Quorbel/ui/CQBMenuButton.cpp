/*
 * Builds a toolbar action with a drop-down copied from another menu. The constructor binds the
 * action to its command and fills the popup through CreateFromMenu, which calls itself for nested
 * popups. Qt calls createWidget for each toolbar the action is put on, and the buttons made there
 * share the one popup.
 */
#include "Quorbel/ui/CQBMenuButton.h"

#include <QToolBar>
#include <QToolButton>

#include "Quorbel/ui/CQBPopupMenu.h"
#include "platform/Commands.h"

CQBMenuButton::CQBMenuButton(UINT id, const QMenu* source, const QIcon& image, const QString& text,
                             CommandActions* actions, QObject* parent)
    : QWidgetAction(parent), m_pActions(actions), m_pPopup(new CQBPopupMenu(nullptr, QString(), true)) {
    setIcon(image);
    setText(text);
    m_pActions->Bind(this, id);
    if (source)
        CreateFromMenu(source, m_pPopup);
    // The drop-down has no parent widget (it would be the first button made), so it goes with us.
    connect(this, &QObject::destroyed, m_pPopup, &QObject::deleteLater);
}

void CQBMenuButton::CreateFromMenu(const QMenu* source, QMenu* into) {
    for (QAction* entry : source->actions()) {
        if (entry->isSeparator()) {
            into->addSeparator();
        } else if (QMenu* popup = entry->menu()) {
            // Being a child of the menu it goes into, the nested popup is deleted with it, as are
            // the actions made below.
            auto* copy = new CQBPopupMenu(entry->text(), into, QString(), true);
            CreateFromMenu(popup, copy);
            into->addMenu(copy);
        } else {
            auto* action = new QAction(entry->icon(), entry->text(), into);
            action->setCheckable(entry->isCheckable());
            action->setChecked(entry->isChecked());
            action->setEnabled(entry->isEnabled());
            action->setVisible(entry->isVisible());
            m_pActions->Bind(action, CommandActions::CommandIdOf(entry));
            into->addAction(action);
            if (source->defaultAction() == entry)
                into->setDefaultAction(action);
        }
    }
}

QWidget* CQBMenuButton::createWidget(QWidget* parent) {
    auto* button = new QToolButton(parent);
    // The default action gives the button its icon, text and enabled state, and a click triggers
    // it.
    button->setDefaultAction(this);
    button->setMenu(m_pPopup);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The bar's present values are taken once and later changes arrive by signal; under another
    // parent the button keeps its own defaults.
    if (auto* bar = qobject_cast<QToolBar*>(parent)) {
        button->setIconSize(bar->iconSize());
        button->setToolButtonStyle(bar->toolButtonStyle());
        connect(bar, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
        connect(bar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    }
    return button;
}
