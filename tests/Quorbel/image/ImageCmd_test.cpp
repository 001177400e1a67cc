/*
 * Checks the records that describe image edits: what the Build functions and constructors store in
 * them, and that Clone gives an independent object of the same dynamic type. Commands are mostly
 * handled through std::unique_ptr<ImageCmd>, so a clone is made through the virtual Clone and then
 * viewed as its real type with As. No picture is involved here, so fields that are worked out from
 * a picture's size still hold their starting values. Commands that act on files also point to a
 * list object they do not own, and that pointer must turn null when the list goes.
 */
#include <QObject>
#include <gtest/gtest.h>

#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageCmdBuilders.h"

namespace {

// Sets fields to distinctive values so that a field lost in copying shows up. Each call builds an
// equal value afresh, which lets a test compare against it after the original command is gone.
TextInfo SampleText() {
    TextInfo info;
    info.text = QStringLiteral("Holiday 2026");
    info.font = QFont(QStringLiteral("DejaVu Sans"), 24, QFont::Bold);
    info.textColor = QColor(200, 10, 20);
    info.alignment = Qt::AlignRight;
    info.opaque = true;
    info.backColor = QColor(1, 2, 3);
    info.backOpacity = 0.5f;
    info.backOutline = 2;
    info.backRound = 25;
    return info;
}

// Views a command as its concrete type and fails the test if it is another one. The reference
// points into the object the unique_ptr owns, so the clone must be held in a named variable;
// passing a temporary Clone() would leave the reference dangling after the statement.
template <class Kind> const Kind& As(const std::unique_ptr<ImageCmd>& command) {
    const auto* kind = dynamic_cast<const Kind*>(command.get());
    EXPECT_NE(kind, nullptr);
    return *kind;
}

} // namespace

TEST(ImageCmd, AddTextCloneOutlivesTheOriginal) {
    std::unique_ptr<ImageCmd> original = BuildAddTextCmd(QBRect(10, 20, 110, 60), SampleText());
    std::unique_ptr<ImageCmd> clone = original->Clone();
    ASSERT_NE(clone, nullptr);
    // The original is destroyed before the clone is read, so a clone that borrowed the text or
    // font from it would be caught, above all in the sanitizer build.
    original.reset();

    const auto& text = As<CmdAddText>(clone);
    EXPECT_EQ(text.code, IMAGE_CMD_ADD_TEXT);
    EXPECT_EQ(text.rect, QBRect(10, 20, 110, 60));
    EXPECT_EQ(text.textInfo, SampleText());
}

TEST(ImageCmd, AddTextCloneIsIndependentOfLaterChanges) {
    // The builder returns the concrete type, which auto keeps, so the fields can be changed below
    // without a cast.
    auto original = BuildAddTextCmd(QBRect(0, 0, 5, 5), SampleText());
    std::unique_ptr<ImageCmd> clone = original->Clone();
    original->textInfo.text = QStringLiteral("changed");
    original->textInfo.font.setPointSize(8);
    original->rect.right = 99;

    const auto& copy = As<CmdAddText>(clone);
    EXPECT_EQ(copy.textInfo.text, QStringLiteral("Holiday 2026"));
    EXPECT_EQ(copy.textInfo.font.pointSize(), 24);
    EXPECT_EQ(copy.rect.right, 5);
    // Deleting both through the base frees both records (the sanitizer build reports a leak or a
    // double free otherwise).
    std::unique_ptr<ImageCmd> base = std::move(original);
    // Deleting through ImageCmd relies on its virtual destructor to release the QString and QFont
    // of the derived record.
    base.reset();
    clone.reset();
}

TEST(ImageCmd, CloneKeepsTheKindOfEveryCommand) {
    QObject list;
    // Commands of different types sit in one array as base pointers. A type added to the program
    // belongs in this list, since only listed ones are checked.
    std::unique_ptr<ImageCmd> commands[] = {BuildPlainCmd(65),
                                            BuildDitherCmd(),
                                            BuildColorToneCmd(ColorTone::Sepia),
                                            std::make_unique<CmdRGB>(1, 2, 3),
                                            std::make_unique<CmdBC>(4, 5),
                                            std::make_unique<CmdHSL>(6, 7, 8),
                                            BuildDesaturateCmd(),
                                            BuildRedEyeCmd(0.5f, QBRect(1, 2, 3, 4)),
                                            BuildGammaCmd(2.2f),
                                            std::make_unique<CmdRotateSimple>(12.5f),
                                            BuildRotateCmd(30, 0x102030),
                                            BuildResampleCmd(1, 800, 600, 72, true, 5),
                                            BuildCanvasCmd(0xFF, 2, 1, 2, 3, 4),
                                            BuildCropCmd(QBRect(1, 2, 3, 4), 300),
                                            BuildAddTextCmd(QBRect(), SampleText()),
                                            BuildLosslessCmd(5, &list),
                                            BuildQuickRotateCmd(true, &list),
                                            BuildRestoreImageCmd(&list)};
    for (const auto& command : commands) {
        const std::unique_ptr<ImageCmd> clone = command->Clone();
        ASSERT_NE(clone, nullptr);
        // typeid on a dereferenced polymorphic object gives its dynamic type. A command class that
        // inherits Clone without overriding it would return its base class and fail here, even
        // though the code still matched.
        EXPECT_EQ(typeid(*clone), typeid(*command)) << command->code;
        EXPECT_EQ(clone->code, command->code);
    }
}

TEST(ImageCmd, ClonesCopyEveryField) {
    // The margin and the centring are set after building, because the builder takes no argument
    // for them. A Clone that merely called the builder again would lose both.
    auto canvas = BuildCanvasCmd(0x00112233, CmdCanvas::MARGIN_PERCENT, 1, 2, 3, 4);
    canvas->marginLeft = 7;
    canvas->centerVertically = true;
    const std::unique_ptr<ImageCmd> canvasClone = canvas->Clone();
    const auto& canvasCopy = As<CmdCanvas>(canvasClone);
    EXPECT_EQ(canvasCopy.marginLeft, 7);
    EXPECT_TRUE(canvasCopy.centerVertically);
    EXPECT_EQ(canvasCopy.color, 0x00112233u);
    EXPECT_EQ(canvasCopy.requestBottom, 4);

    auto redEye = BuildRedEyeCmd(0.75f, QBRect(10, 20, 30, 40));
    // The builder starts the working ellipse equal to the requested one. Making them differ shows
    // that each is copied from its own field.
    redEye->workingEllipse = QBRect(1, 2, 3, 4);
    const std::unique_ptr<ImageCmd> redEyeClone = redEye->Clone();
    const auto& redEyeCopy = As<CmdRemoveRedEye>(redEyeClone);
    EXPECT_EQ(redEyeCopy.workingEllipse, QBRect(1, 2, 3, 4));
    EXPECT_EQ(redEyeCopy.ellipse, QBRect(10, 20, 30, 40));
    EXPECT_FLOAT_EQ(redEyeCopy.strength, 0.75f);
}

TEST(ImageCmd, RotateBuilderValues) {
    // The colour is split from bits 16-23 downwards: 0x00302010 gives 0x30, 0x20, 0x10 and a last
    // byte of 0. A colour of 0 is still a fill, whereas -1 asks for transparency and must leave
    // the background at zero instead of splitting into 0xFF bytes.
    const struct {
        int degrees;
        qint32 color;
        qint32 overflow;
        ColorQuad background;
    } cases[] = {
        {30, 0x00302010, CmdRotate::OVERFLOW_BACKGROUND, {0x30, 0x20, 0x10, 0}},
        {-45, 0, CmdRotate::OVERFLOW_BACKGROUND, {0, 0, 0, 0}},
        {90, -1, CmdRotate::OVERFLOW_TRANSPARENT, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto command = BuildRotateCmd(c.degrees, c.color);
        EXPECT_EQ(command->code, IMAGE_CMD_ROTATE);
        EXPECT_FLOAT_EQ(command->angle, float(c.degrees));
        EXPECT_EQ(command->interpolation, 1);
        EXPECT_FALSE(command->keepSize);
        EXPECT_EQ(command->overflow, c.overflow) << c.color;
        EXPECT_EQ(command->background, c.background) << c.color;
    }
}

TEST(ImageCmd, PanelBuilderValues) {
    const auto resample = BuildResampleCmd(CmdResample::SIZE_PERCENT, 50, 40, 96, true, 19);
    EXPECT_EQ(resample->code, IMAGE_CMD_RESAMPLE);
    EXPECT_EQ(resample->sizeMode, CmdResample::SIZE_PERCENT);
    EXPECT_EQ(resample->sizeValue1, 50);
    EXPECT_EQ(resample->sizeValue2, 40);
    EXPECT_EQ(resample->requestedResolution, 96);
    EXPECT_TRUE(resample->keepProportions);
    EXPECT_EQ(resample->method, 19);
    // The builder stores only the request, here 50 and 40 percent. The target size stays 0 until
    // the command is fitted to a picture.
    EXPECT_EQ(resample->width, 0);
    EXPECT_EQ(resample->resolution, 0);

    const auto canvas = BuildCanvasCmd(0x00FFEEDD, CmdCanvas::MARGIN_PIXELS, 10, 20, 30, 40);
    EXPECT_EQ(canvas->code, IMAGE_CMD_CANVAS);
    EXPECT_TRUE(canvas->explicitMargins);
    EXPECT_FALSE(canvas->useTransparentColor);
    EXPECT_EQ(canvas->color, 0x00FFEEDDu);
    EXPECT_EQ(canvas->marginMode, CmdCanvas::MARGIN_PIXELS);
    EXPECT_EQ(
        (QList<int>{canvas->requestLeft, canvas->requestTop, canvas->requestRight, canvas->requestBottom}),
        (QList<int>{10, 20, 30, 40}));

    // A crop is centred when right and bottom are both -1; left and top then hold the wanted width
    // and height, here 640 by 480. With only one of them at -1, as in the last check, it is an
    // ordinary rectangle.
    const auto crop = BuildCropCmd(QBRect(640, 480, -1, -1), 0);
    EXPECT_EQ(crop->code, IMAGE_CMD_CROP);
    EXPECT_TRUE(crop->IsCentered());
    EXPECT_EQ(crop->rect, QBRect(640, 480, -1, -1));
    EXPECT_FALSE(BuildCropCmd(QBRect(0, 0, 10, -1), 0)->IsCentered());

    // One gamma for the whole picture and a gamma per channel share a record, and perChannel tells
    // them apart. The values of the form not in use stay at the neutral 1.0.
    const auto gamma = BuildGammaCmd(1.8f);
    EXPECT_EQ(gamma->code, IMAGE_CMD_GAMMA);
    EXPECT_FLOAT_EQ(gamma->gamma, 1.8f);
    EXPECT_FLOAT_EQ(gamma->redGamma, 1.0f);
    EXPECT_FLOAT_EQ(gamma->greenGamma, 1.0f);
    EXPECT_FLOAT_EQ(gamma->blueGamma, 1.0f);
    EXPECT_FALSE(gamma->perChannel);

    const auto gammaRgb = BuildGammaRgbCmd(0.5f, 1.5f, 2.5f);
    EXPECT_FLOAT_EQ(gammaRgb->gamma, 1.0f);
    EXPECT_FLOAT_EQ(gammaRgb->redGamma, 0.5f);
    EXPECT_FLOAT_EQ(gammaRgb->greenGamma, 1.5f);
    EXPECT_FLOAT_EQ(gammaRgb->blueGamma, 2.5f);
    EXPECT_TRUE(gammaRgb->perChannel);

    const auto redEye = BuildRedEyeCmd(0.4f, QBRect(5, 6, 50, 60));
    EXPECT_EQ(redEye->code, IMAGE_CMD_REMOVE_RED_EYE);
    EXPECT_EQ(redEye->ellipse, QBRect(5, 6, 50, 60));
    EXPECT_EQ(redEye->workingEllipse, QBRect(5, 6, 50, 60));
}

TEST(ImageCmd, OneClickBuilderValues) {
    EXPECT_EQ(BuildDitherCmd()->code, IMAGE_CMD_DITHER);
    EXPECT_EQ(BuildDitherCmd()->method, 0);
    EXPECT_EQ(BuildDesaturateCmd()->code, IMAGE_CMD_SATURATION);
    EXPECT_EQ(BuildDesaturateCmd()->saturation, -100);
    EXPECT_EQ(BuildDesaturateCmd()->colorSpace, CmdSaturation::YUV);
    // A plain command has no parameters, so it is an ImageCmd itself and its code alone says what
    // to do.
    const auto plain = BuildPlainCmd(IMAGE_CMD_ROTATE_180);
    EXPECT_EQ(plain->code, 67);
    EXPECT_EQ(typeid(*plain), typeid(ImageCmd));

    EXPECT_EQ(CmdRGB(1, -2, 3).code, IMAGE_CMD_RGB);
    EXPECT_EQ(CmdBC(10, -5).code, IMAGE_CMD_BRIGHTNESS_CONTRAST);
    EXPECT_EQ(CmdHSL(1, 2, 3).code, IMAGE_CMD_HSL);
}

TEST(ImageCmd, ColorTonesUseTheHueOfTheirReferenceColour) {
    // Hues run from 0 to 255 for the full circle, so green at 120 of 360 degrees is 85. The Blue
    // tone is 140 while pure blue is 170, as checked below, so the tone's reference is not pure
    // blue.
    const struct {
        ColorTone tone;
        qint32 hue;
    } cases[] = {{ColorTone::Sepia, 26},
                 {ColorTone::Red, 0},
                 {ColorTone::Green, 85},
                 {ColorTone::Blue, 140},
                 {ColorTone::Purple, 213}};
    for (const auto& c : cases) {
        const auto command = BuildColorToneCmd(c.tone);
        EXPECT_EQ(command->code, IMAGE_CMD_COLOR_TONE);
        EXPECT_EQ(command->hue, c.hue) << int(c.tone);
    }
    // Grey has no hue of its own and yields 170, the same as pure blue, so the result alone cannot
    // tell the two apart.
    EXPECT_EQ(HueOfColor(90, 90, 90), 170);
    EXPECT_EQ(HueOfColor(0, 0, 255), 170);
}

TEST(ImageCmd, FileCommandsHoldTheirListWeakly) {
    // Created with new because the test deletes it halfway, while the commands are still alive.
    auto* list = new QObject;
    const auto lossless = BuildLosslessCmd(0, list);
    const auto quick = BuildQuickRotateCmd(false, list);
    const auto restore = BuildRestoreImageCmd(nullptr);
    EXPECT_EQ(lossless->code, IMAGE_CMD_LOSSLESS_TRANSFORM);
    EXPECT_EQ(lossless->transform, 0);
    EXPECT_EQ(quick->code, IMAGE_CMD_QUICK_ROTATE);
    EXPECT_EQ(quick->direction, 0);
    EXPECT_EQ(BuildQuickRotateCmd(true, list)->direction, 1);
    EXPECT_EQ(restore->code, IMAGE_CMD_RESTORE_IMAGE);
    EXPECT_EQ(restore->ownerList, nullptr);

    const std::unique_ptr<ImageCmd> clone = lossless->Clone();
    EXPECT_EQ(As<CmdLosslessTransformations>(clone).ownerList, list);
    // Deleting the list must clear the pointer in the original and in the clone, since each holds
    // its own weak pointer to the same object. A raw pointer in either would dangle here.
    delete list;
    EXPECT_EQ(lossless->ownerList, nullptr);
    EXPECT_EQ(As<CmdLosslessTransformations>(clone).ownerList, nullptr);
}
