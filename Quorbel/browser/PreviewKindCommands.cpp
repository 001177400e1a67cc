/*
 * Binds each kind command to two handlers that look for the enclosing preview host when they run
 * and send it the kind as a message.
 */
#include "Quorbel/browser/PreviewKindCommands.h"

#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/browser/IPreview.h"
#include "platform/Messages.h"

namespace {

CPreviewWnd* HostOf(QWidget* window) {
    for (QWidget* widget = window->parentWidget(); widget; widget = widget->parentWidget())
        if (auto* host = qobject_cast<CPreviewWnd*>(widget))
            return host;
    return nullptr;
}

} // namespace

void PreviewKindTarget::ForwardKindCommands(QWidget* window) {
    // The parents are walked at each call, so the window may be placed in its host after the
    // mapping. The handlers keep window as a bare pointer, so it must outlive them.
    const auto host = [window] { return HostOf(window); };
    for (const PreviewKindCommand& command : kPreviewKindCommands) {
        const int kind = command.kind;
        MapCommand(
            command.id,
            [host, kind](UINT) {
                if (QObject* target = host())
                    SendMessage(target, UM_PREVIEW_SET_KIND, WPARAM(kind));
            },
            [host, kind](CommandUI& ui) {
                if (QObject* target = host())
                    SendMessage(target, UM_PREVIEW_UPDATE_KIND, WPARAM(kind), LPARAM(&ui));
                else
                    ui.Enable(false);
            });
    }
}
