#pragma once
// The message box every program shows, over QMessageBox, and the simple beep.
//
// Tests (and any run without a display) set a hook that answers the box instead of a person; every
// box asked for is also recorded, so a test can check what the user would have seen.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/WinTypes.h"

class QWidget;

struct MessageBoxRequest {
    QWidget* owner = nullptr;
    QString text;
    QString caption;
    UINT type = MB_OK;
};

using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;

// Shows a modal box and returns the button that closed it (IDOK, IDYES ...). A box closed
// without a button answers IDCANCEL when it has one, else IDOK or IDNO as the platform did.
int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT type);

// Installs a hook that answers boxes in place of the dialog; an empty hook restores the dialog.
void SetMessageBoxHook(MessageBoxHook hook);
// What was asked for since the last clear, oldest first.
const std::vector<MessageBoxRequest>& ShownMessageBoxes();
void ClearShownMessageBoxes();

// The simple beep (MessageBeep with -1) of refused input: QApplication::beep. Counted, so a test
// can see that a control refused what it was given. User-interface thread only.
void MessageBeep();
int MessageBeepCount();
