// The file list's pointer handlers: Ctrl and the wheel, the hover highlight's reset, the end of a
// click, the tooltips and the keyboard's menu request over its views, and its clean-up.
#include <QAbstractItemView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/CQBTooltipCtrl.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/Messages.h"

namespace {

constexpr int kWheelStep = 10;
constexpr int kMinThumbWidth = 16;
constexpr int kMaxThumbWidth = 500;

// Watches both views and their viewports for the list.
class ListInputFilter : public QObject {
public:
    explicit ListInputFilter(CShellListCtrl* list) : QObject(list), m_pList(list) {
        setObjectName(QStringLiteral("ListInputFilter"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            return m_pList->OnMouseWheel(wheel->modifiers(), wheel->angleDelta().y());
        }
        case QEvent::ToolTip:
            ShowTip(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event));
            return true;
        case QEvent::WindowDeactivate:
            m_pList->OnCancelMode();
            return false;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier)
                return false;
            m_pList->OnContextMenu(static_cast<QWidget*>(watched), QPoint(-1, -1));
            return true;
        }
        default:
            return false;
        }
    }

private:
    void ShowTip(QWidget* viewport, QHelpEvent* help) {
        CQBTooltipCtrl* tooltip = CQBTooltipCtrl::ThreadTooltip();
        if (!tooltip)
            return;
        QRect bounds;
        const int id = m_pList->OnToolHitTest(help->pos(), &bounds);
        QString text;
        if (id > 0 && m_pList->OnTooltipText(tooltip, id, text) && !text.isEmpty())
            tooltip->ShowTip(help->globalPos(), text, viewport, bounds);
        else
            tooltip->HideTip();
    }

    CShellListCtrl* m_pList;
};

} // namespace

void CShellListCtrl::InstallInputFilter() {
    auto* filter = new ListInputFilter(this);
    for (QAbstractScrollArea* view :
         {static_cast<QAbstractScrollArea*>(m_pGrid), static_cast<QAbstractScrollArea*>(m_pReport)}) {
        view->installEventFilter(filter);
        view->viewport()->installEventFilter(filter);
    }
}

bool CShellListCtrl::OnMouseWheel(Qt::KeyboardModifiers modifiers, int delta) {
    if (!(modifiers & Qt::ControlModifier) || delta == 0)
        return false;
    const int width = delta > 0 ? qMin(m_thumbSize.width() + kWheelStep, kMaxThumbWidth)
                                : qMax(m_thumbSize.width() - kWheelStep, kMinThumbWidth);
    SetThumbnailSize(width, int(GetAspectRatio() * float(width)));
    return true;
}

void CShellListCtrl::OnMouseLeave() {
    if (m_nHotItem < 0)
        return;
    SetHotItem(-1);
    static_cast<QAbstractScrollArea*>(ActiveView())->viewport()->repaint();
}

void CShellListCtrl::OnCancelMode() {
    OnMouseLeave();
}

void CShellListCtrl::OnLButtonUp() {
    m_bClickInProgress = false;
    OnLabelClickReleased();
}

void CShellListCtrl::OnClick() {
    m_bClickInProgress = false;
    if (!std::exchange(m_bSelectionDuringClick, false))
        return;
    // The status texts, the picture window and the task pane follow once for the whole click.
    if (CWorkView* view = GetTabActiveView())
        PostMessage(view, UM_SYNC_IMAGE_WINDOW, 0, 0);
    NotifyTaskPane();
    emit selectionTextsChanged();
}

void CShellListCtrl::OnDestroy() {
    // The views go after the list's own part and still have events to filter.
    delete findChild<QObject*>(QStringLiteral("ListInputFilter"), Qt::FindDirectChildrenOnly);
    // The pass reads the source on its own thread: it ends before the source goes.
    if (m_pThumbManager) {
        m_pThumbManager->StopJob();
        m_pThumbManager.reset();
    }
}

void CShellGridView::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractItemView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pList->OnLButtonUp();
        m_pList->OnClick();
    }
}

void CShellReportView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pList->OnLButtonUp();
        m_pList->OnClick();
    }
}
