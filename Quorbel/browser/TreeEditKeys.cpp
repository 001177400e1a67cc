#include "Quorbel/browser/TreeEditKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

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

} // namespace

void KeepTreeEditKeys(QWidget* editor) {
    if (editor)
        editor->installEventFilter(new EditKeyFilter(editor));
}
