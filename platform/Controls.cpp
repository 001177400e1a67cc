/*
 * Stores control numbers as a dynamic property on widgets and finds widgets by walking the child
 * tree for that property. The walk goes depth first, so a numbered container comes before the
 * controls inside it.
 */
#include "platform/Controls.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

const char* const kControlId = "controlId";

void CollectControls(QWidget* parent, QList<QWidget*>& controls) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        // An unnumbered widget is left out of the list but still searched, so controls inside
        // layout helpers are found.
        if (HasDlgCtrlID(widget))
            controls.append(widget);
        CollectControls(widget, controls);
    }
}

} // namespace

void SetDlgCtrlID(QWidget* control, int id) {
    control->setProperty(kControlId, id);
}

int GetDlgCtrlID(const QWidget* control) {
    return control ? control->property(kControlId).toInt() : 0;
}

// Tells a control numbered 0 from a widget without a number; GetDlgCtrlID gives 0 for both.
bool HasDlgCtrlID(const QWidget* control) {
    return control && control->property(kControlId).isValid();
}

QList<QWidget*> DialogControls(QWidget* window) {
    QList<QWidget*> controls;
    if (window)
        CollectControls(window, controls);
    return controls;
}

QWidget* GetDlgItem(QWidget* window, int id) {
    for (QWidget* control : DialogControls(window))
        if (GetDlgCtrlID(control) == id)
            return control;
    return nullptr;
}

// A null control fails each cast and the last test, so nothing happens.
void SetWindowText(QWidget* control, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (control)
        control->setWindowTitle(text);
}
