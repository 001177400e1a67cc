#include "Quorbel/browser/TreeEditKeys.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "Quorbel/shell/MainFrame.h"

namespace {

// A shortcut fires only when the focus widget leaves its key to it: accepting the override sends
// the key to the editor as an ordinary key press.
class EditKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
            case Qt::Key_Delete:
                event->accept();
                return true;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The override travels from the focus widget up its parents: the window sees it for every text
// field inside it that did not take the key itself (F2, Delete with modifiers, Ctrl+ letters).
class FieldKeyFilter : public QObject {
public:
    explicit FieldKeyFilter(QWidget* window) : QObject(window), m_pWindow(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && IsEditWindow(focus) && (focus == m_pWindow || m_pWindow->isAncestorOf(focus))) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_pWindow;
};

} // namespace

void KeepEditFieldKeys(QWidget* window) {
    if (window)
        window->installEventFilter(new FieldKeyFilter(window));
}

void KeepTreeEditKeys(QWidget* editor) {
    if (editor)
        editor->installEventFilter(new EditKeyFilter(editor));
}
