#pragma once
// The radio button of the canvas, capture, crop, gamma, resize and copy/move panels and of option pages:
// drawn in the colour scheme's panel colours and, once SetRadioImages has run, with the program's own images.
// User-interface thread only.
#include <QRadioButton>

#include "Quorbel/ui/SchemeCheckLook.h"

class CQBRadioButton : public SchemeCheckButton<QRadioButton, QStyle::CE_RadioButton> {
    Q_OBJECT
public:
    using SchemeCheckButton::SchemeCheckButton;

    // Takes the program's unchecked and checked images and sizes the button to image and text.
    // Owners call it once after the panel is made.
    void SetRadioImages() { SetImages(SchemeCheckLook::kRadioImages, SchemeCheckLook::kRadioImagesOpaque); }
};
