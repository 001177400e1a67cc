#include "QBCommon/MessageBoxes.h"

#include <QApplication>

#include "platform/MessageBox.h"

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
