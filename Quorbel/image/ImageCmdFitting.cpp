// Fitting a command to the picture at hand (ScaleImageCmdToImage).
#include <cmath>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageEffects.h"
#include "Quorbel/image/ResizeRules.h"
#include "platform/image/CxImage.h"

namespace {

// Scales frame coordinates to the picture: truncate(v x picture / frame + 0.5).
class FrameScale {
public:
    // Both frame sides are divisors and must not be 0; ScaleImageCmdToImage fills an empty frame
    // first. A frame 4000 wide and a picture 1000 wide give a factor of 0.25.
    FrameScale(const QSize& frame, const CxImage& picture)
        : m_fx(double(picture.GetWidth()) / frame.width()),
          m_fy(double(picture.GetHeight()) / frame.height()) {}

    // With a factor of 0.25, 1003 becomes 250.75, then 251.25 with the half added, and ends as
    // 251.
    int X(int v) const { return ClampToInt(v * m_fx + 0.5); }
    int Y(int v) const { return ClampToInt(v * m_fy + 0.5); }
    // Scales the edges rather than the width and height, so rectangles that share an edge still
    // share it afterwards.
    QBRect Rect(const QBRect& r) const { return {X(r.left), Y(r.top), X(r.right), Y(r.bottom)}; }
    double FactorX() const { return m_fx; }

private:
    double m_fx;
    double m_fy;
};

QSize FirstFrame(const ImageCmd& command, CItemFile* item, const CxImage& picture) {
    // A red-eye ellipse is given on the item's full picture, which may be larger than the one at
    // hand, so the item's size is the frame when it is known.
    if (command.code == IMAGE_CMD_REMOVE_RED_EYE && item && item->GetWidth() > 0 && item->GetHeight() > 0)
        return QSize(int(item->GetWidth()), int(item->GetHeight()));
    return QSize(picture.GetWidth(), picture.GetHeight());
}

void FitRedEye(CmdRemoveRedEye& command, const FrameScale& scale, CxImage& picture) {
    command.workingEllipse = scale.Rect(command.ellipse);
    if (command.workingEllipse.IsRectEmpty())
        return;
    // Our rows run top-down, so the ellipse goes in as it is stored.
    picture.SelectionDelete();
    picture.SelectionAddEllipse(command.workingEllipse, 255);
}

void FitResample(CmdResample& command, const QSize& frame, const FrameScale& scale) {
    const tagSizeType rule{command.sizeMode, command.sizeValue1, command.sizeValue2,
                           command.requestedResolution};
    // The rule is worked out on the frame and its result scaled. If it gives a width of 800 for a
    // frame 4000 wide, a picture 1000 wide gets 200.
    const QSize size = CalcResampleSize(&rule, command.keepProportions, frame.width(), frame.height());
    command.width = scale.X(size.width());
    command.height = scale.Y(size.height());
    command.resolution = command.requestedResolution;
}

void FitCanvas(CmdCanvas& command, const QSize& frame, const FrameScale& scale) {
    const CanvasSpec rule{command.marginMode, command.requestLeft, command.requestTop, command.requestRight,
                          command.requestBottom};
    // The margins come out in frame pixels, so they too are scaled, left and right by the width
    // factor, top and bottom by the height factor.
    const QBRect margins = GetCanvasRect(&rule, frame.width(), frame.height());
    command.marginLeft = scale.X(margins.left);
    command.marginTop = scale.Y(margins.top);
    command.marginRight = scale.X(margins.right);
    command.marginBottom = scale.Y(margins.bottom);
}

// False when a centred crop does not fit the frame.
bool FitCrop(CmdCrop& command, const QSize& frame, const FrameScale& scale) {
    // Works on a copy, since command.rect must keep the request for later fittings.
    QBRect rect = command.rect;
    if (command.IsCentered()) {
        const int width = rect.left, height = rect.top;
        // A crop as large as the whole frame is refused too, as it would remove nothing. On a 4000
        // by 3000 frame, 4000 by 2000 passes.
        const bool fits = width <= frame.width() && height <= frame.height() &&
                          !(width == frame.width() && height == frame.height());
        if (!fits)
            return false;
        // For 800 by 600 on a 4000 by 3000 frame this gives left 1600 and top 1200, hence right
        // 2400 and bottom 1800.
        const int left = (frame.width() - width) / 2, top = (frame.height() - height) / 2;
        rect = {left, top, left + width, top + height};
    }
    command.workingRect = scale.Rect(rect);
    return true;
}

void FitText(CmdAddText& command, const FrameScale& scale) {
    command.workingRect = scale.Rect(command.rect);
    // The font in textInfo stays unscaled, so repeated fittings do not add up. Qt gives -1 for the
    // size unit that is not set, so the tests keep the font's own unit; a pixel size must stay at
    // least 1 to be accepted.
    QFont font = command.textInfo.font;
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, scale.X(font.pixelSize())));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale.FactorX());
    command.workingFont = font;
}

} // namespace

// False means that the command cannot be applied: a null argument or a centred crop that does not
// fit.
bool ScaleImageCmdToImage(ImageCmd* command, CItemFile* item, CxImage* picture) {
    if (!command || !picture)
        return false;
    // A selection left by an earlier command must not carry over to this one.
    picture->SelectionDelete();
    // Returns before the frame is set, so a picture without pixels cannot fix it.
    if (!picture->IsValid())
        return true;
    // Set once and copied by Clone, so a replay scales from the same frame.
    if (command->frame.isEmpty())
        command->frame = FirstFrame(*command, item, *picture);
    const QSize frame = command->frame;
    const FrameScale scale(frame, *picture);
    switch (command->code) {
    // The casts guard against a command that carries the code but is of another kind; it passes
    // unfitted.
    case IMAGE_CMD_REMOVE_RED_EYE:
        if (auto* redEye = dynamic_cast<CmdRemoveRedEye*>(command))
            FitRedEye(*redEye, scale, *picture);
        return true;
    case IMAGE_CMD_RESAMPLE:
        if (auto* resample = dynamic_cast<CmdResample*>(command))
            FitResample(*resample, frame, scale);
        return true;
    case IMAGE_CMD_CANVAS:
        if (auto* canvas = dynamic_cast<CmdCanvas*>(command))
            FitCanvas(*canvas, frame, scale);
        return true;
    case IMAGE_CMD_CROP:
        if (auto* crop = dynamic_cast<CmdCrop*>(command))
            return FitCrop(*crop, frame, scale);
        return true;
    case IMAGE_CMD_ADD_TEXT:
        if (auto* text = dynamic_cast<CmdAddText*>(command))
            FitText(*text, scale);
        return true;
    default:
        return true;
    }
}
