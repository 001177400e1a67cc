/*
 * Fills new command objects with the values of one request and passes ownership to the caller. The
 * builders do not look at a picture: sizes and margins are stored as requested, and
 * ScaleImageCmdToImage works out the pixels later. Values are passed on without range checks.
 */
#include "Quorbel/image/ImageCmdBuilders.h"

#include <algorithm>

qint32 HueOfColor(int red, int green, int blue) {
    // RGBtoHSL returns its result packed like a colour, with the hue in the red channel.
    return qRed(CxImage::RGBtoHSL(qRgb(red, green, blue)));
}

std::unique_ptr<CmdRotate> BuildRotateCmd(int degrees, qint32 backgroundColorRef) {
    auto command = std::make_unique<CmdRotate>(float(degrees));
    command->interpolation = 1;
    command->keepSize = false;
    // Tested before the cast, as -1 would turn into 0xFFFFFFFF and pass for a colour.
    if (backgroundColorRef == -1) {
        command->overflow = CmdRotate::OVERFLOW_TRANSPARENT;
    } else {
        command->overflow = CmdRotate::OVERFLOW_BACKGROUND;
        command->background = ColorQuad::FromColorRef(quint32(backgroundColorRef));
    }
    return command;
}

std::unique_ptr<CmdResample> BuildResampleCmd(qint32 sizeMode, qint32 value1, qint32 value2,
                                              qint32 resolution, bool keepProportions, quint8 method) {
    auto command = std::make_unique<CmdResample>();
    // Only the request is stored; width, height and resolution stay 0 until FitResample fills
    // them.
    command->sizeMode = sizeMode;
    command->sizeValue1 = value1;
    command->sizeValue2 = value2;
    command->requestedResolution = resolution;
    command->keepProportions = keepProportions;
    command->method = method;
    return command;
}

std::unique_ptr<CmdCanvas> BuildCanvasCmd(quint32 colorRef, qint32 marginMode, qint32 left, qint32 top,
                                          qint32 right, qint32 bottom) {
    auto command = std::make_unique<CmdCanvas>();
    // Selects the form that uses margins; newWidth and newHeight stay 0. The margin fields proper
    // are filled by FitCanvas from the request fields.
    command->explicitMargins = true;
    command->useTransparentColor = false;
    command->color = colorRef;
    command->marginMode = marginMode;
    command->requestLeft = left;
    command->requestTop = top;
    command->requestRight = right;
    command->requestBottom = bottom;
    return command;
}

std::unique_ptr<CmdCrop> BuildCropCmd(const QBRect& rect, qint32 resolution) {
    // Negative right and bottom values must pass unchanged, because they mark a centred crop:
    // {800, 600, -1, -1} asks for 800 by 600 pixels in the middle.
    return std::make_unique<CmdCrop>(rect, resolution);
}

std::unique_ptr<CmdGamma> BuildGammaCmd(float gamma) {
    // The channel gammas stay at the neutral 1.0, and false marks them as not in use.
    return std::make_unique<CmdGamma>(gamma, 1.0f, 1.0f, 1.0f, false);
}

std::unique_ptr<CmdGamma> BuildGammaRgbCmd(float red, float green, float blue) {
    return std::make_unique<CmdGamma>(1.0f, red, green, blue, true);
}

std::unique_ptr<CmdRemoveRedEye> BuildRedEyeCmd(float strength, const QBRect& ellipse) {
    // The constructor copies the ellipse into workingEllipse too, so the two are equal until the
    // command is fitted.
    return std::make_unique<CmdRemoveRedEye>(strength, ellipse);
}

std::unique_ptr<CmdAddText> BuildAddTextCmd(const QBRect& rect, TextInfo textInfo) {
    return std::make_unique<CmdAddText>(rect, std::move(textInfo));
}

std::unique_ptr<CmdLosslessTransformations> BuildLosslessCmd(qint32 transform, QObject* ownerList) {
    return std::make_unique<CmdLosslessTransformations>(transform, ownerList);
}

std::unique_ptr<CmdQuickRotate> BuildQuickRotateCmd(bool right, QObject* ownerList) {
    return std::make_unique<CmdQuickRotate>(right ? 1 : 0, ownerList);
}

std::unique_ptr<CmdRestoreImage> BuildRestoreImageCmd(QObject* ownerList) {
    return std::make_unique<CmdRestoreImage>(ownerList);
}

std::unique_ptr<CmdColorTone> BuildColorToneCmd(ColorTone tone) {
    struct Rgb {
        int red, green, blue;
    };
    // Only the hue of the reference is kept, so dark green {0, 128, 0} gives 85 just as full green
    // does. The blue tone is a sky blue whose hue lies between 85 and 170. A value outside the
    // enum would leave black, a grey, and so give 170.
    Rgb reference{};
    switch (tone) {
    case ColorTone::Sepia:
        reference = {254, 168, 33};
        break;
    case ColorTone::Red:
        reference = {128, 0, 0};
        break;
    case ColorTone::Green:
        reference = {0, 128, 0};
        break;
    case ColorTone::Blue:
        reference = {135, 206, 235};
        break;
    case ColorTone::Purple:
        reference = {128, 0, 128};
        break;
    }
    return std::make_unique<CmdColorTone>(HueOfColor(reference.red, reference.green, reference.blue));
}

std::unique_ptr<CmdSaturation> BuildDesaturateCmd() {
    // The colour space has to be named, as the constructor's default is HSL.
    return std::make_unique<CmdSaturation>(-100, CmdSaturation::YUV);
}

std::unique_ptr<CmdDither> BuildDitherCmd() {
    return std::make_unique<CmdDither>(0);
}

std::unique_ptr<ImageCmd> BuildPlainCmd(qint32 code) {
    // Not for codes whose kind has fields to fit: the object is a bare ImageCmd, so the casts in
    // ScaleImageCmdToImage would give null and skip the fitting.
    return std::make_unique<ImageCmd>(code);
}
