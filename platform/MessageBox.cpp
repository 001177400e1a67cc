/*
 * Turns a Windows-style box request into a QMessageBox and maps the clicked button back to the ID
 * code the caller expects. The low four bits of the type pick the buttons, the next four the icon
 * and the four after that the default button. A request is recorded first, then answered by the
 * hook if one is set, else by the dialog. Hook, record and beep count last for the whole process
 * and have no lock.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

int g_nBeeps = 0;

std::vector<MessageBoxRequest>& Shown() {
    static std::vector<MessageBoxRequest> shown;
    return shown;
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
    QString text; // instead of the standard button's own
};

std::vector<ButtonChoice> ButtonsFor(UINT type) {
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_SKIPSKIPALLCANCEL:
        // QMessageBox has no skip buttons, so Yes and YesToAll are borrowed under other captions;
        // the caller still gets IDSKIP or IDSKIPALL.
        return {{QMessageBox::Yes, IDSKIP, QStringLiteral("&Skip")},
                {QMessageBox::YesToAll, IDSKIPALL, QStringLiteral("Skip &All")},
                {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconFor(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int RunDialog(const MessageBoxRequest& request) {
    QMessageBox box(IconFor(request.type), request.caption, request.text, QMessageBox::NoButton,
                    request.owner);
    const std::vector<ButtonChoice> choices = ButtonsFor(request.type);
    QMessageBox::StandardButtons buttons;
    for (const ButtonChoice& choice : choices)
        buttons |= choice.button;
    box.setStandardButtons(buttons);
    // Captions can be replaced only now: button() returns null until setStandardButtons has
    // created the buttons.
    for (const ButtonChoice& choice : choices)
        if (!choice.text.isEmpty())
            box.button(choice.button)->setText(choice.text);
    // Counts from zero in the order of ButtonsFor: 0x100 with MB_OKCANCEL gives 1, so Cancel is
    // the default. An index past the last button leaves the choice to Qt.
    const size_t defaultIndex = (request.type >> 8) & 0x0F;
    if (defaultIndex < choices.size())
        box.setDefaultButton(choices[defaultIndex].button);
    const int clicked = box.exec();
    for (const ButtonChoice& choice : choices)
        if (choice.button == clicked)
            return choice.result;
    return choices.size() == 1 ? choices.front().result : IDCANCEL;
}

} // namespace

int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, UINT type) {
    const MessageBoxRequest request{owner, text, caption, type};
    Shown().push_back(request);
    if (Hook())
        return Hook()(request);
    return RunDialog(request);
}

void SetMessageBoxHook(MessageBoxHook hook) {
    Hook() = std::move(hook);
}

// A live reference, not a copy: the next box shown may move its elements, and
// ClearShownMessageBoxes empties it.
const std::vector<MessageBoxRequest>& ShownMessageBoxes() {
    return Shown();
}

void ClearShownMessageBoxes() {
    Shown().clear();
}

void MessageBeep() {
    ++g_nBeeps;
    QApplication::beep();
}

int MessageBeepCount() {
    return g_nBeeps;
}
