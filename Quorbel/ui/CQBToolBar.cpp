/*
 * Relabels actions as they enter a toolbar, and keeps the tail buttons of the inner bar at its end
 * with two filler widgets. The label is set before the base class sees the new action; the inner
 * bar then takes its fillers out and puts them back around the tail.
 */
#include "Quorbel/ui/CQBToolBar.h"

#include <QActionEvent>
#include <QLayout>
#include <QWidgetAction>

#include "QBUtils/LangHelper.h"
#include "platform/Commands.h"

CQBToolBar::CQBToolBar(QWidget* parent) : QToolBar(parent) {}

CQBToolBar::CQBToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

bool CQBToolBar::SetDefaultButtonText(QAction* action) {
    const QString text = CommandLangText(CommandActions::CommandIdOf(action));
    if (text.isEmpty())
        return false;
    if (!qobject_cast<QWidgetAction*>(action)) {
        const qsizetype bracket = text.indexOf(QLatin1Char('('));
        action->setIconText(bracket < 0 ? text : text.left(bracket));
    }
    const QKeySequence key = action->shortcut();
    QString tip = text;
    if (!key.isEmpty())
        tip += QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')');
    action->setToolTip(tip);
    return true;
}

void CQBToolBar::actionEvent(QActionEvent* event) {
    if (event->type() == QEvent::ActionAdded && !event->action()->isSeparator())
        SetDefaultButtonText(event->action());
    QToolBar::actionEvent(event);
}

void CQBInnerToolBar::actionEvent(QActionEvent* event) {
    CQBToolBar::actionEvent(event);
    // A changed action keeps its place, so only additions and removals need a new placing.
    if (event->type() != QEvent::ActionChanged && event->action() != m_pSpacer &&
        event->action() != m_pEndGap)
        PlaceTail();
}

void CQBInnerToolBar::PlaceTail() {
    if (m_bPlacing)
        return;
    m_bPlacing = true;
    // Made at the first placing. addWidget() raises ActionAdded before the pointers are set, so it
    // is m_bPlacing that stops the recursion here.
    if (!m_pSpacer) {
        auto* spacer = new QWidget(this);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_pEndGapWidget = new QWidget(this);
        m_pSpacer = addWidget(spacer);
        m_pEndGap = addWidget(m_pEndGapWidget);
    }
    // Both come out first: the gap must end up after the button that is last now, and without
    // 33711 neither may stay.
    removeAction(m_pSpacer);
    removeAction(m_pEndGap);
    const QList<QAction*> buttons = actions();
    QAction* first = nullptr;
    for (QAction* action : buttons)
        if (CommandActions::CommandIdOf(action) == kFirstTailCommand)
            first = action;
    if (first) {
        // The bar's own margin and spacing count towards the 10 pixels.
        const QMargins margins = layout()->contentsMargins();
        // A spacing of 2 and an end margin of 1 leave a gap of 7.
        const int gap =
            std::max(0, kEndMargin - layout()->spacing() -
                            (orientation() == Qt::Horizontal ? margins.right() : margins.bottom()));
        m_pEndGapWidget->setFixedSize(gap, gap);
        insertAction(first, m_pSpacer);
        addAction(m_pEndGap);
    }
    m_bPlacing = false;
}
