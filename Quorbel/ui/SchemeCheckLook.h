#pragma once
// What the program's check box and radio button share: their image pairs, painting a button in
// the colour scheme's panel colours ("CrText" and "CrBackground"), read at each paint so that a
// scheme change shows at the next repaint. A checked button is drawn with its checked image on the
// plain face, never a highlighted one. User-interface thread only.
#include <QPixmap>
#include <QSize>
#include <QStyle>

class QAbstractButton;
class QPaintEvent;
class QPainter;

class SchemeCheckLook {
public:
    // The image pairs: resource numbers of the unchecked and the checked picture.
    struct ImagePair {
        int unchecked;
        int checked;
    };
    static constexpr ImagePair kCheckImages{434, 432}, kCheckImagesOpaque{433, 431};
    static constexpr ImagePair kRadioImages{436, 438}, kRadioImagesOpaque{435, 437};

    // Whether the images with alpha are used (else the opaque ones). Qt always blends, so this is
    // on unless a test turns it off.
    static bool AlphaBlending();
    static void SetAlphaBlending(bool on);

    // Loads the pair (the one with alpha or the opaque one by AlphaBlending).
    void SetImages(ImagePair withAlpha, ImagePair opaque);
    bool HasImages() const { return !m_unchecked.isNull(); }
    const QPixmap& Image(bool checked) const { return checked ? m_checked : m_unchecked; }

    // Paints the button: the face (nothing when transparent, so the parent shows), then the image
    // and the text, or without images the style's own element in the scheme's colours.
    void Paint(QAbstractButton& button, QStyle::ControlElement element, bool transparent) const;
    // The image, the gap and the text on one line.
    QSize ContentSize(const QAbstractButton& button) const;

    static constexpr int kTextGap = 4;

private:
    void PaintImageAndText(QAbstractButton& button, QPainter& dc) const;

    QPixmap m_unchecked, m_checked;
};

// The button class both derive from: Base is QCheckBox or QRadioButton, Element the style's
// element that draws it without images.
template <class Base, QStyle::ControlElement Element> class SchemeCheckButton : public Base {
public:
    using Base::Base;

    const SchemeCheckLook& Look() const { return m_look; }
    QSize sizeHint() const override {
        return m_look.HasImages() ? m_look.ContentSize(*this) : Base::sizeHint();
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // When set, the parent's background shows under the button instead of the scheme's face.
    bool m_bTransparent = false;

protected:
    // Takes the pair and sizes the button to image and text.
    void SetImages(SchemeCheckLook::ImagePair withAlpha, SchemeCheckLook::ImagePair opaque) {
        m_look.SetImages(withAlpha, opaque);
        this->resize(sizeHint());
        this->updateGeometry();
        this->update();
    }
    void paintEvent(QPaintEvent*) override { m_look.Paint(*this, Element, m_bTransparent); }
    bool hitButton(const QPoint& pos) const override {
        return m_look.HasImages() ? this->rect().contains(pos) : Base::hitButton(pos);
    }

private:
    SchemeCheckLook m_look;
};
