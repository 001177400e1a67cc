#include "Quorbel/taskpane/CToolBoxButton.h"

#include "platform/Messages.h"
#include "platform/image/CxImage.h"

CToolBoxButton::CToolBoxButton(UINT commandId, int index, QObject* toolBox)
    : m_commandId(commandId), m_index(index), m_toolBox(toolBox) {}

CToolBoxButton::~CToolBoxButton() = default;

void CToolBoxButton::SetPreviewImage(CxImage* picture) {
    m_preview.reset(picture);
    if (m_toolBox)
        PostMessage(m_toolBox.data(), UM_TOOLBOX_PREVIEW, WPARAM(m_index));
}
