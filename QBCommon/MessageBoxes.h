#pragma once
// The message boxes every program shows. Each returns the button that closed the box.
#include <QString>

#include "platform/WinTypes.h"

class QWidget;

// Caption "Quorbel" and the given type flags. Without an owner the box belongs to the
// application's active window, when there is one.
int QBAfxMessageBox(const QString& text, UINT type = MB_OK, QWidget* owner = nullptr);
int QBOKMsgBox(const QString& text);
int QBStopMsgBox(const QString& text);
int QBInfoMsgBox(const QString& text);
int QBClamMsgBox(const QString& text);
