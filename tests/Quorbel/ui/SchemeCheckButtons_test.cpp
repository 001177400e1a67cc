/*
 * Renders the check button, the radio button and the separator off screen and compares their
 * pixels with the pictures and the scheme colours in theSettings. The button tests run once for
 * each row of kKinds, whose functions make the button and reach its SchemeCheckLook. Colours and
 * the blending switch are global, so a SchemeColours object holds the old colours for the length
 * of a test. Colours are set before grab(), which paints the widget at once.
 */
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "QBUtils/Settings.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/ResourceManager.h"
#include "Quorbel/ui/SchemeColor.h"

namespace {

// Keeps the scheme's panel colours of the settings and gives them back.
struct SchemeColours {
    COLORREF background = theSettings.m_crBackground, text = theSettings.m_crText;
    // Blending is set back to true and not to a saved value; the drawing tests rely on that when
    // they expect the pictures of kind.alpha.
    ~SchemeColours() {
        theSettings.m_crBackground = background;
        theSettings.m_crText = text;
        SchemeCheckLook::SetAlphaBlending(true);
    }
};

// Bundles what differs between the two classes, so that one test body serves both. QAbstractButton
// knows no Look(), hence the function that casts; it is valid only for a button from make of the
// same row.
struct ButtonKind {
    const char* name;
    std::function<std::unique_ptr<QAbstractButton>(QWidget*)> make;
    std::function<const SchemeCheckLook&(QAbstractButton&)> look;
    SchemeCheckLook::ImagePair alpha, opaque;
};

std::unique_ptr<QAbstractButton> MakeCheck(QWidget* parent) {
    auto button = std::make_unique<CQBCheckButton>(QStringLiteral("Keep aspect"), parent);
    button->SetCheckImages();
    return button;
}

std::unique_ptr<QAbstractButton> MakeRadio(QWidget* parent) {
    auto button = std::make_unique<CQBRadioButton>(QStringLiteral("Pixels"), parent);
    button->SetRadioImages();
    return button;
}

const SchemeCheckLook& CheckLook(QAbstractButton& button) {
    return static_cast<CQBCheckButton&>(button).Look();
}

const SchemeCheckLook& RadioLook(QAbstractButton& button) {
    return static_cast<CQBRadioButton&>(button).Look();
}

const ButtonKind kKinds[] = {
    {"Check", MakeCheck, CheckLook, SchemeCheckLook::kCheckImages, SchemeCheckLook::kCheckImagesOpaque},
    {"Radio", MakeRadio, RadioLook, SchemeCheckLook::kRadioImages, SchemeCheckLook::kRadioImagesOpaque},
};

// The picture on the face colour, as the button should show it at (0, top).
QImage OnFace(const QPixmap& picture, const QColor& face) {
    // QImage treats images of different formats as unequal, so this format has to match the one
    // that the tests convert their grabs to.
    QImage expected(picture.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(face);
    QPainter dc(&expected);
    dc.drawPixmap(0, 0, picture);
    return expected;
}

// Counts exact matches only and ignores alpha; the blended edge pixels of smoothed text are not
// counted, which is why the tests ask for more than 0 and not for a number.
int CountOf(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == color.rgb();
    return count;
}

class SchemeCheckButtons : public ::testing::TestWithParam<ButtonKind> {
protected:
    SchemeColours saved;
};

TEST_P(SchemeCheckButtons, TheImagesAreTheOnesWithAlphaUnlessBlendingIsOff) {
    const ButtonKind& kind = GetParam();
    for (bool alpha : {true, false}) {
        SchemeCheckLook::SetAlphaBlending(alpha);
        const auto button = kind.make(nullptr);
        const SchemeCheckLook& look = kind.look(*button);
        const SchemeCheckLook::ImagePair pair = alpha ? kind.alpha : kind.opaque;
        const QImage unchecked = ResourceManager::LoadBitmap(pair.unchecked);
        ASSERT_FALSE(unchecked.isNull());
        // A pixmap may hold its picture in another format than the loaded image, so the expected
        // image is converted to that format before the comparison.
        EXPECT_EQ(look.Image(false).toImage(),
                  unchecked.convertToFormat(look.Image(false).toImage().format()));
        EXPECT_EQ(
            look.Image(true).toImage(),
            ResourceManager::LoadBitmap(pair.checked).convertToFormat(look.Image(true).toImage().format()));
        // The opaque pictures have no transparent pixel.
        EXPECT_EQ(unchecked.pixelColor(0, 0).alpha() == 255, !alpha);
        const QSize text = button->fontMetrics().size(Qt::TextSingleLine, button->text());
        EXPECT_EQ(button->size(), QSize(unchecked.width() + SchemeCheckLook::kTextGap + text.width() + 2,
                                        qMax(unchecked.height(), text.height())));
    }
}

TEST_P(SchemeCheckButtons, CheckedDrawsTheCheckedImageOnThePlainFace) {
    const ButtonKind& kind = GetParam();
    theSettings.m_crBackground = RGB(0x20, 0x30, 0x40);
    theSettings.m_crText = RGB(0xF0, 0xE0, 0xD0);
    const auto button = kind.make(nullptr);
    // An auto-exclusive radio button cannot be unchecked, so the unchecked look comes first.
    const QImage unchecked = button->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPixmap plain = ResourceManager::LoadPicture(kind.alpha.unchecked);
    // The picture is centred vertically with integer division: in a button 17 high, a picture 13
    // high starts at row 2.
    const int top = (unchecked.height() - plain.height()) / 2;
    const QColor face = SchemeColor(theSettings.m_crBackground);
    EXPECT_EQ(unchecked.copy(QRect(QPoint(0, top), plain.size())), OnFace(plain, face));

    button->setChecked(true);
    const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPixmap checked = ResourceManager::LoadPicture(kind.alpha.checked);
    EXPECT_EQ(shown.copy(QRect(QPoint(0, top), checked.size())), OnFace(checked, face));
    // Right of the text the face is plain: no highlight for the checked state.
    EXPECT_EQ(shown.pixelColor(shown.width() - 1, 0), face);
    EXPECT_GT(CountOf(shown, SchemeColor(theSettings.m_crText)), 0);
}

TEST_P(SchemeCheckButtons, ASchemeChangeRecoloursAtTheNextPaint) {
    const ButtonKind& kind = GetParam();
    const QColor firstText(0xC0, 0x10, 0x20), secondText(0x10, 0xC0, 0x20);
    theSettings.m_crBackground = RGB(0xFF, 0xFF, 0xFF);
    // COLORREF keeps red in the lowest byte, so this value is 0x2010C0 while the QColor above
    // holds 0xC01020; exchanged channels would show in the counts.
    theSettings.m_crText = RGB(0xC0, 0x10, 0x20);
    const auto button = kind.make(nullptr);
    const QImage first = button->grab().toImage();
    EXPECT_EQ(first.pixelColor(first.width() - 1, 0), QColor(Qt::white));
    EXPECT_GT(CountOf(first, firstText), 0);

    // Nothing tells the button about the change; grab() paints it again, and the colours have to
    // be read from the settings during that paint.
    theSettings.m_crBackground = RGB(0, 0, 0);
    theSettings.m_crText = RGB(0x10, 0xC0, 0x20);
    const QImage second = button->grab().toImage();
    EXPECT_EQ(second.pixelColor(second.width() - 1, 0), QColor(Qt::black));
    EXPECT_EQ(CountOf(second, firstText), 0);
    EXPECT_GT(CountOf(second, secondText), 0);
}

TEST_P(SchemeCheckButtons, AClickAnywhereOnTheButtonToggles) {
    const ButtonKind& kind = GetParam();
    QWidget window;
    // Declared after window so that it is destroyed first and leaves its parent's list of
    // children; in the other order the window would delete it and the unique_ptr would delete it
    // again.
    auto button = kind.make(&window);
    window.show();
    QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(button->width() - 2, button->height() / 2));
    EXPECT_TRUE(button->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SchemeCheckButtons, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<ButtonKind>& info) {
                             return std::string(info.param.name);
                         });

TEST(CQBSeparator, TheTextIsFollowedByARuleToTheRightEdgeInTheSchemesTextColour) {
    SchemeColours saved;
    theSettings.m_crText = RGB(0xC0, 0x10, 0x20);
    CQBSeparator separator(QStringLiteral("Rotate"));
    separator.resize(200, separator.sizeHint().height());
    const QImage shown = separator.grab().toImage();
    const QColor text = SchemeColor(theSettings.m_crText);
    const int middle = separator.rect().center().y();
    EXPECT_EQ(shown.pixelColor(199, middle), text);
    const int textEnd = separator.fontMetrics().horizontalAdvance(QStringLiteral("Rotate"));
    // The probe lies 2 pixels beyond the gap after the text, and row 0 below must not have the
    // colour, so the rule is a line at mid height and not a filled area.
    EXPECT_EQ(shown.pixelColor(textEnd + CQBSeparator::kRuleGap + 2, middle), text);
    EXPECT_NE(shown.pixelColor(199, 0), text);

    theSettings.m_crText = RGB(0x10, 0xC0, 0x20);
    EXPECT_EQ(separator.grab().toImage().pixelColor(199, middle), SchemeColor(theSettings.m_crText));
}

} // namespace
