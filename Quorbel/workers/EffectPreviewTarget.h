#pragma once
// What the effect-preview worker hands its pictures to: one place that shows the preview of an
// effect command (a button of the Photo Effects tool box). The worker reads the command on its
// own thread while the list it was given lives; it hands the pictures over on the user-interface
// thread.
#include "platform/WinTypes.h"

class CxImage;

class EffectPreviewTarget {
public:
    virtual ~EffectPreviewTarget() = default;
    // The effect command previewed; 0: none, and the target gets no picture.
    virtual UINT GetCommandId() const = 0;
    // Takes the picture over (null clears the preview). User-interface thread.
    virtual void SetPreviewImage(CxImage* picture) = 0;
};
