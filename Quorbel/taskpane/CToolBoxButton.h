#pragma once
// One button of a task-pane tool box (the Photo Effects page): the command it runs and the small
// preview picture it shows. Until the task pane's tool boxes are built, this is the least of
// them that the effect-preview worker hands its pictures to.
//
// User-interface thread only. The button owns its preview; the tool box is not its own.
#include <QObject>
#include <QPointer>

#include <memory>

#include "Quorbel/workers/EffectPreviewTarget.h"
#include "platform/WinTypes.h"

class CxImage;

// To the tool box window, posted: wParam the index of the button whose preview changed.
inline constexpr UINT UM_TOOLBOX_PREVIEW = 0x1856;

class CToolBoxButton : public EffectPreviewTarget {
public:
    CToolBoxButton(UINT commandId, int index, QObject* toolBox);
    ~CToolBoxButton() override;
    CToolBoxButton(const CToolBoxButton&) = delete;
    CToolBoxButton& operator=(const CToolBoxButton&) = delete;

    // 0: the button runs no command.
    UINT GetCommandId() const override { return m_commandId; }
    const CxImage* GetPreviewImage() const { return m_preview.get(); }
    // Takes the picture over (null clears the preview), deleting the previous one, and asks the
    // tool box to redraw the button.
    void SetPreviewImage(CxImage* picture) override;

private:
    UINT m_commandId;
    int m_index;
    QPointer<QObject> m_toolBox;
    std::unique_ptr<CxImage> m_preview;
};
