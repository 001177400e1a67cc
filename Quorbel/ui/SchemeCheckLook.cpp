/*
 * Draws the check box and radio button in the colour scheme and measures them. SetImages picks one
 * of two picture pairs by a process-wide flag. Paint then takes one of two paths: with a picture
 * loaded it draws picture, text and focus frame itself, otherwise it hands a recoloured option to
 * the button's style. ContentSize must use the same text flags and gap as the painting, or the
 * text would not fit the size it reports.
 */
#include "Quorbel/ui/SchemeCheckLook.h"

#include <QAbstractButton>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include "QBUtils/Settings.h"
#include "Quorbel/ui/ResourceManager.h"
#include "Quorbel/ui/SchemeColor.h"

namespace {

// Read only when a pair is loaded: changing it leaves the pictures a button already holds until
// its next SetImages.
bool g_bAlphaBlending = true;

// initFrom knows nothing of the checked or pressed state, so both are added here. The scheme's
// text colour replaces the Active and Inactive groups only; the Disabled group keeps the widget's
// own colour, so a disabled button still looks disabled.
QStyleOptionButton ButtonOption(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    option.state |= button.isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (button.isDown())
        option.state |= QStyle::State_Sunken;
    const QColor text = SchemeColor(theSettings.m_crText);
    option.palette.setColor(QPalette::Active, QPalette::WindowText, text);
    option.palette.setColor(QPalette::Inactive, QPalette::WindowText, text);
    option.palette.setColor(QPalette::Active, QPalette::ButtonText, text);
    option.palette.setColor(QPalette::Inactive, QPalette::ButtonText, text);
    return option;
}

// Either mnemonic flag takes the ampersand out of the text, so "&Fit" is measured and drawn as
// "Fit"; the style decides only whether the F is underlined.
int TextFlags(const QAbstractButton& button, const QStyleOption& option) {
    const bool underlineMnemonic = button.style()->styleHint(QStyle::SH_UnderlineShortcut, &option, &button);
    return Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine |
           (underlineMnemonic ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
}

} // namespace

bool SchemeCheckLook::AlphaBlending() {
    return g_bAlphaBlending;
}

void SchemeCheckLook::SetAlphaBlending(bool on) {
    g_bAlphaBlending = on;
}

void SchemeCheckLook::SetImages(ImagePair withAlpha, ImagePair opaque) {
    const ImagePair pair = g_bAlphaBlending ? withAlpha : opaque;
    m_unchecked = ResourceManager::LoadPicture(pair.unchecked);
    m_checked = ResourceManager::LoadPicture(pair.checked);
}

void SchemeCheckLook::Paint(QAbstractButton& button, QStyle::ControlElement element, bool transparent) const {
    QPainter dc(&button);
    if (!transparent)
        dc.fillRect(button.rect(), SchemeColor(theSettings.m_crBackground));
    if (HasImages()) {
        PaintImageAndText(button, dc);
        return;
    }
    QStyleOptionButton option = ButtonOption(button);
    button.style()->drawControl(element, &option, &dc, &button);
}

void SchemeCheckLook::PaintImageAndText(QAbstractButton& button, QPainter& dc) const {
    const QStyleOptionButton option = ButtonOption(button);
    const QPixmap& image = Image(button.isChecked());
    const QSize imageSize = image.deviceIndependentSize().toSize();
    const QRect area = button.rect();
    // Centred by height: a 16 pixel picture in a button 20 high starts 2 pixels down.
    dc.drawPixmap(area.left(), area.top() + (area.height() - imageSize.height()) / 2, image);

    const int flags = TextFlags(button, option);
    QRect textRect = area.adjusted(imageSize.width() + kTextGap, 0, 0, 0);
    dc.setFont(button.font());
    dc.setPen(option.palette.color(button.isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    dc.drawText(textRect, flags, button.text());
    // The frame appears only once focus has been moved by keyboard, not after a mere click.
    const bool keyboardFocus =
        (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
    if (keyboardFocus && !button.text().isEmpty()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&button);
        focus.rect = dc.boundingRect(textRect, flags, button.text()).adjusted(-1, 0, 1, 0);
        button.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &dc, &button);
    }
}

QSize SchemeCheckLook::ContentSize(const QAbstractButton& button) const {
    // The unchecked picture stands for both states, so the two of a pair need the same size; a
    // wider checked one would push the text beyond the size given here.
    const QSize imageSize = m_unchecked.deviceIndependentSize().toSize();
    QStyleOptionButton option;
    option.initFrom(&button);
    const QSize text = button.fontMetrics().size(TextFlags(button, option), button.text());
    // One pixel each side of the text for the focus rectangle.
    return QSize(imageSize.width() + kTextGap + text.width() + 2, qMax(imageSize.height(), text.height()));
}
