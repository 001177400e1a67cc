#pragma once
// Image commands: one editing operation on a picture, described as data (a command code and the
// parameters the operation needs).
//
// Commands are built on the user-interface thread (ImageCmdBuilders.h), posted with their targets
// to the processing worker, applied to each picture and kept by every edited item so that it can
// replay its edits on the full-resolution picture later. A posted command is immutable except for
// the fields marked "computed before applying", which are filled for one picture at a time; a
// worker that runs a job in parallel therefore gives every target its own Clone().
//
// Ownership: every kind holds its parameters by value, so a clone is independent of the command it
// was made from and deleting either through ImageCmd* frees everything. The owner list of a file
// command is a weak reference, never owned.
#include <array>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>

#include <QSize>

#include "Quorbel/image/ColorQuad.h"
#include "platform/Rect.h"
#include "platform/image/CxImage.h"

// The codes that the command kinds below carry; the full code table lives with the code that
// applies commands to pictures.
enum ImageCmdCode : qint32 {
    IMAGE_CMD_DITHER = 5,
    IMAGE_CMD_THRESHOLD = 6,
    IMAGE_CMD_COLORIZE = 8,
    IMAGE_CMD_SOLARIZE = 9,
    IMAGE_CMD_COLOR_TONE = 10,
    IMAGE_CMD_RGB = 11,
    IMAGE_CMD_BRIGHTNESS_CONTRAST = 12,
    IMAGE_CMD_HSL = 13,
    IMAGE_CMD_SATURATION = 20,
    IMAGE_CMD_REMOVE_RED_EYE = 33,
    IMAGE_CMD_USER_FILTER = 47,
    IMAGE_CMD_GAMMA = 50,
    IMAGE_CMD_SKEW = 63,
    IMAGE_CMD_ROTATE = 64,
    IMAGE_CMD_ROTATE_LEFT = 65,
    IMAGE_CMD_ROTATE_RIGHT = 66,
    IMAGE_CMD_ROTATE_180 = 67,
    IMAGE_CMD_RESAMPLE = 68,
    IMAGE_CMD_CANVAS = 69,
    IMAGE_CMD_INCREASE_BPP = 70,
    IMAGE_CMD_DECREASE_BPP = 71,
    IMAGE_CMD_CROP = 72,
    IMAGE_CMD_LOSSLESS_TRANSFORM = 73,
    IMAGE_CMD_ADD_TEXT = 74,
    IMAGE_CMD_QUICK_ROTATE = 75,
    IMAGE_CMD_RESTORE_IMAGE = 76,
};

class ImageCmd {
public:
    explicit ImageCmd(qint32 commandCode = 0) : code(commandCode) {}
    virtual ~ImageCmd() = default;

    // A new copy of the same kind with the same field values; null when memory cannot be had.
    virtual std::unique_ptr<ImageCmd> Clone() const;

    qint32 code;
    // The picture size that the command's coordinates and sizes were first worked out for, set by
    // its first fitting to a picture; every later fitting scales from it to the picture at hand, so
    // a replay on a reduced or later picture of the item lands where the user made the edit.
    QSize frame;

protected:
    ImageCmd(const ImageCmd&) = default;
    ImageCmd& operator=(const ImageCmd&) = default;

    // The one way every kind clones itself, so that an allocation failure gives null everywhere.
    template <class Kind> static std::unique_ptr<ImageCmd> CloneAs(const Kind& command) {
        try {
            return std::unique_ptr<ImageCmd>(new Kind(command));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
};

class CmdDither : public ImageCmd {
public:
    explicit CmdDither(qint32 ditherMethod = 0) : ImageCmd(IMAGE_CMD_DITHER), method(ditherMethod) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    qint32 method; // low byte: the image library's dithering method
};

class CmdColorTone : public ImageCmd {
public:
    explicit CmdColorTone(qint32 toneHue = 0) : ImageCmd(IMAGE_CMD_COLOR_TONE), hue(toneHue) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    qint32 hue; // low byte: 0-255 on the image library's HSL scale
};

class CmdRGB : public ImageCmd {
public:
    CmdRGB(qint32 r = 0, qint32 g = 0, qint32 b = 0) : ImageCmd(IMAGE_CMD_RGB), red(r), green(g), blue(b) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    qint32 red;
    qint32 green;
    qint32 blue;
};

class CmdBC : public ImageCmd {
public:
    CmdBC(qint32 brightnessPercent = 0, qint32 contrastValue = 0)
        : ImageCmd(IMAGE_CMD_BRIGHTNESS_CONTRAST), brightness(brightnessPercent), contrast(contrastValue) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    qint32 brightness; // percent
    qint32 contrast;
};

class CmdHSL : public ImageCmd {
public:
    CmdHSL(qint32 h = 0, qint32 s = 0, qint32 l = 0)
        : ImageCmd(IMAGE_CMD_HSL), hue(h), saturation(s), lightness(l) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    qint32 hue;
    qint32 saturation;
    qint32 lightness;
};

class CmdSaturation : public ImageCmd {
public:
    enum ColorSpace : qint32 { HSL = 1, YUV = 2 };

    CmdSaturation(qint32 value = 0, qint32 space = HSL)
        : ImageCmd(IMAGE_CMD_SATURATION), saturation(value), colorSpace(space) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    qint32 saturation;
    qint32 colorSpace;
};

class CmdRemoveRedEye : public ImageCmd {
public:
    CmdRemoveRedEye(float redEyeStrength = 0.0f, const QBRect& itemEllipse = {})
        : ImageCmd(IMAGE_CMD_REMOVE_RED_EYE), strength(redEyeStrength), workingEllipse(itemEllipse),
          ellipse(itemEllipse) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    float strength;
    QBRect workingEllipse; // computed before applying: the ellipse on the picture at hand
    QBRect ellipse;        // in the coordinates of the item's full picture
};

class CmdGamma : public ImageCmd {
public:
    CmdGamma(float g = 1.0f, float r = 1.0f, float gr = 1.0f, float b = 1.0f, bool channels = false)
        : ImageCmd(IMAGE_CMD_GAMMA), gamma(g), redGamma(r), greenGamma(gr), blueGamma(b),
          perChannel(channels) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    float gamma;
    float redGamma;
    float greenGamma;
    float blueGamma;
    bool perChannel;
};

// A rotation by an angle alone; CmdRotate adds how the picture is resampled and filled.
class CmdRotateSimple : public ImageCmd {
public:
    explicit CmdRotateSimple(float degrees = 0.0f, qint32 commandCode = 0)
        : ImageCmd(commandCode), angle(degrees) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    float angle; // degrees
};

class CmdRotate : public CmdRotateSimple {
public:
    // Overflow index 6 leaves the corners transparent; 2 fills them with the background colour.
    enum : qint32 { OVERFLOW_BACKGROUND = 2, OVERFLOW_TRANSPARENT = 6 };

    explicit CmdRotate(float degrees = 0.0f) : CmdRotateSimple(degrees, IMAGE_CMD_ROTATE) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    qint32 interpolation = 0; // index 0-6
    qint32 overflow = 0;      // index 0-6
    bool keepSize = false;
    ColorQuad background;
};

class CmdResample : public ImageCmd {
public:
    enum SizeMode : qint32 { SIZE_OWN = 0, SIZE_PIXELS = 1, SIZE_PERCENT = 2, SIZE_SCREEN = 3 };

    CmdResample() : ImageCmd(IMAGE_CMD_RESAMPLE) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    qint32 width = 0;  // computed before applying
    qint32 height = 0; // computed before applying
    bool keepProportions = false;
    quint8 method = 0;
    qint32 resolution = 0; // dots per inch, computed before applying
    qint32 sizeMode = SIZE_OWN;
    qint32 sizeValue1 = 0;
    qint32 sizeValue2 = 0;
    qint32 requestedResolution = 0; // 0 keeps the picture's
};

class CmdCanvas : public ImageCmd {
public:
    enum MarginMode : qint32 { MARGIN_PIXELS = 1, MARGIN_PERCENT = 2 };

    CmdCanvas() : ImageCmd(IMAGE_CMD_CANVAS) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    bool explicitMargins = false;
    qint32 newWidth = 0;
    qint32 newHeight = 0;
    qint32 marginLeft = 0;   // computed before applying (explicit form)
    qint32 marginRight = 0;  // computed before applying (explicit form)
    qint32 marginTop = 0;    // computed before applying (explicit form)
    qint32 marginBottom = 0; // computed before applying (explicit form)
    bool centerHorizontally = false;
    bool centerVertically = false;
    bool useTransparentColor = false;
    quint32 color = 0; // 0x00BBGGRR
    qint32 marginMode = MARGIN_PIXELS;
    qint32 requestLeft = 0;
    qint32 requestTop = 0;
    qint32 requestRight = 0;
    qint32 requestBottom = 0;
};

class CmdCrop : public ImageCmd {
public:
    // Both right and bottom negative make a centred crop whose width and height are left and top.
    CmdCrop(const QBRect& cropRect = {}, qint32 dpi = 0)
        : ImageCmd(IMAGE_CMD_CROP), rect(cropRect), resolution(dpi) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    bool IsCentered() const { return rect.right < 0 && rect.bottom < 0; }

    QBRect rect;        // picture pixels, top-down
    qint32 resolution;  // dots per inch, 0 keeps the picture's
    QBRect workingRect; // computed before applying: the rectangle on the picture at hand
};

// What the text panel asks to be drawn onto a picture.
using TextInfo = CxImage::tagCxTextInfo;

class CmdAddText : public ImageCmd {
public:
    CmdAddText(const QBRect& textRect = {}, TextInfo info = {})
        : ImageCmd(IMAGE_CMD_ADD_TEXT), rect(textRect), textInfo(std::move(info)) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    QBRect rect; // picture pixels
    TextInfo textInfo;
    QBRect workingRect; // computed before applying: the rectangle on the picture at hand
    QFont workingFont;  // computed before applying: the font scaled to the picture at hand
};

// Kinds of our own for the codes that no menu or panel issues.
class CmdThreshold : public ImageCmd {
public:
    CmdThreshold(quint8 thresholdLevel = 128, quint8 thresholdMode = 0)
        : ImageCmd(IMAGE_CMD_THRESHOLD), level(thresholdLevel), mode(thresholdMode) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    quint8 level;
    quint8 mode; // 0 black and white; otherwise pixels below the level become transparent white
};

class CmdColorize : public ImageCmd {
public:
    CmdColorize(quint8 blendPercent = 100, quint8 sat = 128, quint8 h = 0)
        : ImageCmd(IMAGE_CMD_COLORIZE), blend(blendPercent), saturation(sat), hue(h) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    quint8 blend; // percent
    quint8 saturation;
    quint8 hue;
};

class CmdSolarize : public ImageCmd {
public:
    CmdSolarize(quint8 solarizeLevel = 128, quint8 linkedChannels = 1)
        : ImageCmd(IMAGE_CMD_SOLARIZE), level(solarizeLevel), linked(linkedChannels) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    quint8 level;
    quint8 linked;
};

class CmdUserFilter : public ImageCmd {
public:
    CmdUserFilter() : ImageCmd(IMAGE_CMD_USER_FILTER) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    std::array<qint32, 25> kernel5{};
    std::array<qint32, 9> kernel3{};
    qint32 size = 3; // 3 takes kernel3, anything else kernel5
    qint32 offset = 0;
    qint32 factor = 1;
};

class CmdSkew : public ImageCmd {
public:
    CmdSkew() : ImageCmd(IMAGE_CMD_SKEW) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    qint32 pivotX = 0;
    qint32 pivotY = 0;
    float xGain = 0.0f;
    float yGain = 0.0f;
    bool interpolate = false;
};

class CmdIncreaseBpp : public ImageCmd {
public:
    explicit CmdIncreaseBpp(quint8 bitsPerPixel = 24)
        : ImageCmd(IMAGE_CMD_INCREASE_BPP), bits(bitsPerPixel) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    quint8 bits;
};

class CmdDecreaseBpp : public ImageCmd {
public:
    enum : quint8 { METHOD_FIXED = 0, METHOD_OPTIMAL = 1 };

    CmdDecreaseBpp(quint8 bitsPerPixel = 8, quint8 paletteMethod = METHOD_OPTIMAL, bool diffuse = true,
                   qint32 colorCount = 256)
        : ImageCmd(IMAGE_CMD_DECREASE_BPP), bits(bitsPerPixel), method(paletteMethod),
          errorDiffusion(diffuse), colors(colorCount) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    quint8 bits;
    quint8 method;
    bool errorDiffusion;
    qint32 colors;
};

// A command that works on the file rather than on decoded pixels. While it runs, the folder
// watcher of the owner list is stopped; the processing worker restarts it when the job ends.
class CmdProcessFile : public ImageCmd {
public:
    explicit CmdProcessFile(qint32 commandCode = 0, QObject* list = nullptr)
        : ImageCmd(commandCode), ownerList(list) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    // Weak: becomes null when the list closes while the job is still running. The list lives on
    // the user-interface thread; a worker hands it back there rather than calling it.
    QPointer<QObject> ownerList;
};

class CmdLosslessTransformations : public CmdProcessFile {
public:
    explicit CmdLosslessTransformations(qint32 transformCode = 0, QObject* list = nullptr)
        : CmdProcessFile(IMAGE_CMD_LOSSLESS_TRANSFORM, list), transform(transformCode) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    qint32 transform; // 0 straightens by the EXIF orientation, 1-7 a transform code
};

class CmdQuickRotate : public CmdProcessFile {
public:
    explicit CmdQuickRotate(qint32 rotateDirection = 0, QObject* list = nullptr)
        : CmdProcessFile(IMAGE_CMD_QUICK_ROTATE, list), direction(rotateDirection) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }

    qint32 direction; // non-zero 90 degrees right, 0 90 degrees left
};

class CmdRestoreImage : public CmdProcessFile {
public:
    explicit CmdRestoreImage(QObject* list = nullptr) : CmdProcessFile(IMAGE_CMD_RESTORE_IMAGE, list) {}
    std::unique_ptr<ImageCmd> Clone() const override { return CloneAs(*this); }
};
