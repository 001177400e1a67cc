#pragma once
// The check box of the resize, export and batch-rename panels and of option pages: drawn in the colour
// scheme's panel colours and, once SetCheckImages has run, with the program's own images. User-interface
// thread only.
#include <QCheckBox>

#include "Quorbel/ui/SchemeCheckLook.h"

class CQBCheckButton : public SchemeCheckButton<QCheckBox, QStyle::CE_CheckBox> {
    Q_OBJECT
public:
    using SchemeCheckButton::SchemeCheckButton;

    // Takes the program's unchecked and checked images and sizes the button to image and text.
    // Owners call it once after the panel is made.
    void SetCheckImages() { SetImages(SchemeCheckLook::kCheckImages, SchemeCheckLook::kCheckImagesOpaque); }
};
