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

// Where a path can only be handed on as text (to another program, or to Qt's file classes), a
// name holding bytes that are no valid UTF-8 (platform/shell/PathEncoding.h) would name another
// file: the user is told and the answer is true, so that the caller leaves the operation undone.
bool RefuseRawBytesPath(const QString& path);
