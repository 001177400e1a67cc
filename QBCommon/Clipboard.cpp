/*
 * Puts text on the application's clipboard through Qt.
 */
#include "QBCommon/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

bool SetClipString(const QString& text) {
    // The cast is also null for a plain QCoreApplication, which has no clipboard.
    if (text.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}
