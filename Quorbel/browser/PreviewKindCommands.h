#pragma once
// The command target of a kind window whose "View &Plugin" commands go on to the preview host as
// UM_PREVIEW_SET_KIND and UM_PREVIEW_UPDATE_KIND. User-interface thread only.
#include "platform/Commands.h"

class QWidget;

class PreviewKindTarget : public CommandTarget {
protected:
    // Maps the seven kind commands to the host that holds window, however deep (the web page
    // window holds a text window of its own); without one they do nothing.
    void ForwardKindCommands(QWidget* window);
};
