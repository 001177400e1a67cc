/*
 * Shows message boxes under one caption: the short forms only choose the type flags and pass
 * through QBAfxMessageBox, which settles the owner.
 */
#include "QBCommon/MessageBoxes.h"

#include <QApplication>

#include "platform/MessageBox.h"
#include "platform/shell/PathEncoding.h"

int QBAfxMessageBox(const QString& text, UINT type, QWidget* owner) {
    if (!owner)
        owner = QApplication::activeWindow();
    return ShowMessageBox(owner, text, QStringLiteral("Quorbel"), type);
}

int QBOKMsgBox(const QString& text) {
    return QBAfxMessageBox(text, MB_OK);
}

int QBStopMsgBox(const QString& text) {
    return QBAfxMessageBox(text, MB_ICONSTOP);
}

int QBInfoMsgBox(const QString& text) {
    return QBAfxMessageBox(text, MB_ICONINFORMATION);
}

int QBClamMsgBox(const QString& text) {
    return QBAfxMessageBox(text, MB_ICONEXCLAMATION);
}

// An ordinary path returns false without a box. _CreateProcess uses this as its test for each
// argument and stops at the first true, so the user sees one box at most.
bool RefuseRawBytesPath(const QString& path) {
    if (!HasRawBytes(path))
        return false;
    QBClamMsgBox(QStringLiteral("\"%1\" cannot be handed on: its name holds bytes that are not valid "
                                "text. Rename it first.")
                     .arg(DisplayPath(path)));
    return true;
}
