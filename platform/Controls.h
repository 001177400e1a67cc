#pragma once
// Dialog controls by number, as dialogs were built on the platform.
//
// A widget is a numbered control when its "controlId" property holds an int; widgets without it
// (layout helpers, the inner parts of composite widgets, unnamed labels) are not controls. Code
// that finds controls of a dialog by number (its language texts among them) sees only numbered
// widgets. Everything here runs on the user-interface thread.
#include <QList>
#include <QString>

class QWidget;

void SetDlgCtrlID(QWidget* control, int id);
// The control's number; 0 for a widget that has none.
int GetDlgCtrlID(const QWidget* control);
bool HasDlgCtrlID(const QWidget* control);

// The numbered controls of a window in creation order, its nested widgets included; the contents of
// separate windows it owns (dialogs, tool windows) are theirs, not its.
QList<QWidget*> DialogControls(QWidget* window);
// The first numbered control of the window with that number; nullptr when none.
QWidget* GetDlgItem(QWidget* window, int id);

// The text a control shows as its own: a button's or label's text, a group box's title, an edit
// field's contents; for other widgets the window title.
void SetWindowText(QWidget* control, const QString& text);
