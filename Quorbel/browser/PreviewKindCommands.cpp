#include "Quorbel/browser/PreviewKindCommands.h"

#include "Quorbel/browser/IPreview.h"
#include "platform/Messages.h"

void PreviewKindTarget::ForwardKindCommands(std::function<QObject*()> host) {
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
