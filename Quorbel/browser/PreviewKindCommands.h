#pragma once
// The command target of a kind window whose "View &Plugin" commands go on to the preview host as
// UM_PREVIEW_SET_KIND and UM_PREVIEW_UPDATE_KIND. User-interface thread only.
#include <functional>

#include "platform/Commands.h"

class QObject;

class PreviewKindTarget : public CommandTarget {
protected:
    // Maps the seven kind commands; host is asked for the host each time one runs.
    void ForwardKindCommands(std::function<QObject*()> host);
};
