// Applying a command to a picture (ApplyImageEffect): the operation of each command code.
#include "Quorbel/image/ImageEffects.h"

#include <array>
#include <cmath>

#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/Quantizer.h"
#include "platform/image/CxImage.h"

namespace {

// The fourth byte of the quad is dropped: qRgb always gives an opaque colour with alpha 255.
QRgb ToRgb(const ColorQuad& quad) {
    return qRgb(quad.red, quad.green, quad.blue);
}

// The nine weights run row by row. The weighted sum is divided by factor before offset is added,
// so a kernel whose weights add up to factor, with offset 0, leaves evenly coloured places as they
// were.
bool ApplyFilter(CxImage& picture, const std::array<int, 9>& kernel, int factor, int offset) {
    return picture.Filter(kernel.data(), 3, factor, offset);
}

// The command's two small numbers index the tables below. Overflow values 0, 1 and 2 share one
// mode and differ only in the fill colour; 3 to 6 each have a mode of their own.
bool Rotate(const CmdRotate& command, CxImage& picture) {
    static constexpr int kInterpolation[7] = {
        CxImage::IM_NEAREST_NEIGHBOUR, CxImage::IM_BILINEAR, CxImage::IM_BICUBIC, CxImage::IM_BICUBIC2,
        CxImage::IM_BSPLINE,           CxImage::IM_LANCZOS,  CxImage::IM_HERMITE};
    static constexpr int kOverflow[7] = {
        CxImage::OM_BACKGROUND, CxImage::OM_BACKGROUND, CxImage::OM_BACKGROUND, CxImage::OM_WRAP,
        CxImage::OM_REPEAT,     CxImage::OM_MIRROR,     CxImage::OM_TRANSPARENT};
    // Must come before the tables are indexed. A number outside 0 to 6 fails here with the picture
    // untouched.
    if (command.interpolation < 0 || command.interpolation > 6 || command.overflow < 0 ||
        command.overflow > 6)
        return false;
    // The command's own background stands as the fill unless overflow 0, 1 or 6 replaces it below;
    // overflow 2 is the case that uses it as given.
    QRgb fill = ToRgb(command.background);
    const QRgb* fillColour = &fill;
    if (command.overflow == 0) {
        fill = picture.GetPixelColor(0, picture.GetHeight() - 1, true); // the bottom-left corner
    } else if (command.overflow == 1) {
        fill = qRgba(0, 0, 0, 0);
    } else if (command.overflow == 6) {
        // The transparent mode needs an alpha channel to mark the uncovered corners, so one is
        // made first when the picture has none. No fill colour is passed in this mode.
        if (!picture.AlphaIsValid() && !picture.AlphaCreate())
            return false;
        fillColour = nullptr;
    }
    return picture.Rotate2(command.angle, nullptr, kInterpolation[command.interpolation],
                           kOverflow[command.overflow], fillColour, true, command.keepSize);
}

// The resolution is set before the pixels change, so it stays set even when the resampling fails.
// A resolution of 0 or less keeps the picture's own.
bool Resample(const CmdResample& command, CxImage& picture) {
    if (command.resolution > 0) {
        picture.SetXDPI(command.resolution);
        picture.SetYDPI(command.resolution);
    }
    const int w = command.width, h = command.height;
    // Methods 1, 2 and 19 have a path of their own. Any other number goes to Resample2 unchanged
    // as its interpolation method, without a range check here.
    switch (command.method) {
    case 1:
        return picture.Resample(w, h, 1);
    case 2:
        return picture.Resample(w, h, 2);
    case 19:
        // Both sides must become smaller for the shrinking path. 4000x3000 to 1000x750 takes it;
        // 4000x3000 to 1000x3000 does not, as the height stays equal, and is interpolated instead.
        if (picture.GetWidth() > w && picture.GetHeight() > h)
            return picture.QIShrink(w, h);
        return picture.Resample2(w, h, CxImage::IM_BILINEAR, CxImage::OM_REPEAT);
    default:
        return picture.Resample2(w, h, command.method, CxImage::OM_REPEAT, nullptr, false);
    }
}

bool Canvas(const CmdCanvas& command, CxImage& picture) {
    const ColorQuad quad = ColorQuad::FromColorRef(command.color);
    // With useTransparentColor the new area takes the picture's own transparent colour and the
    // command's colour is ignored.
    const QRgb colour = command.useTransparentColor ? picture.GetTransColor() : ToRgb(quad);
    int left = command.marginLeft, top = command.marginTop, right = command.marginRight,
        bottom = command.marginBottom;
    // Without explicit margins they follow from the size difference. From 801 to 1000 wide, dw is
    // 199: centred gives left 99 and right 100, not centred gives 0 and 199. Taking right as dw -
    // left keeps the sum exact when dw is odd. A smaller target makes the margins negative.
    if (!command.explicitMargins) {
        const int dw = command.newWidth - picture.GetWidth(), dh = command.newHeight - picture.GetHeight();
        left = command.centerHorizontally ? dw / 2 : 0;
        right = dw - left;
        top = command.centerVertically ? dh / 2 : 0;
        bottom = dh - top;
    }
    return picture.Expand(left, top, right, bottom, colour);
}

bool ReduceColours(const CmdDecreaseBpp& command, CxImage& picture) {
    // Colour and index are read before the reduction, because DecreaseBpp gives the picture
    // another palette in which the old index no longer means the same colour.
    const QRgb transparentColour = picture.GetTransColor();
    const bool transparent = picture.GetTransIndex() >= 0;
    QVector<QRgb> palette;
    const bool optimal =
        command.method == CmdDecreaseBpp::METHOD_OPTIMAL && (command.bits == 4 || command.bits == 8);
    // The quantiser may return no more colours than the palette holds.
    const int colours = std::clamp(command.colors, 1, command.bits == 4 ? 16 : 256);
    if (optimal) {
        // At 8 bits, a request for 200 colours gives 7 here and one for 12 colours gives 8; a
        // 4-bit target always gives 8.
        const quint32 colourBits = command.bits == 4 || colours <= 16 ? 8 : 7;
        CQuantizer quantizer(quint32(colours), colourBits);
        if (!quantizer.BuildFromImage(picture.GetQImage()))
            return false;
        for (const ColorQuad& entry : quantizer.FillPalette())
            palette.append(qRgb(entry.red, entry.green, entry.blue));
    }
    // For the other methods the palette pointer is null and the colour count 0, which leaves the
    // choice of palette to DecreaseBpp.
    if (!picture.DecreaseBpp(command.bits, command.errorDiffusion, palette.isEmpty() ? nullptr : &palette,
                             optimal ? colours : 0))
        return false;
    // The transparent index is moved to the entry nearest the old transparent colour by squared
    // RGB distance. For old (255, 0, 255) an entry (250, 5, 250) scores 25 + 25 + 25 = 75. The
    // comparison is strict, so the first of equal entries wins; an empty palette leaves -1, which
    // this function itself reads as no transparency.
    if (transparent) {
        const QVector<QRgb> result = picture.GetPalette();
        int best = -1, bestDistance = INT_MAX;
        for (int i = 0; i < result.size(); ++i) {
            const int dr = qRed(result[i]) - qRed(transparentColour),
                      dg = qGreen(result[i]) - qGreen(transparentColour),
                      db = qBlue(result[i]) - qBlue(transparentColour);
            if (dr * dr + dg * dg + db * db < bestDistance) {
                bestDistance = dr * dr + dg * dg + db * db;
                best = i;
            }
        }
        picture.SetTransIndex(best);
    }
    return true;
}

// Blurs the picture except along its edges: the blur is mixed in by how flat each place is.
bool SmoothKeepingEdges(CxImage& picture) {
    // The edge map is worked out on a copy, so the picture keeps its colours for the blur and the
    // mix.
    CxImage edges(picture, true, false, false);
    // The order matters: edges are found on the grey picture, and the negative then makes flat
    // places bright and edges dark, which turns the map into a weight for the blur. If a step
    // fails, the picture stays as it was and the command still counts as done.
    if (!edges.GrayScale() || !edges.Edge(2) || !edges.Negative())
        return true;
    const QImage flatness = edges.GetQImage().convertToFormat(QImage::Format_Grayscale8);
    CxImage blurred;
    // The blur goes into a second picture, so the sharp original is still there to be mixed with
    // it.
    if (!picture.GaussianBlur(1.0f, &blurred))
        return true;
    picture.MixByWeight(blurred, flatness);
    return true;
}

// Raises the saturation so that the chroma just fills its range.
bool AutoSaturate(CxImage& picture, float factor) {
    // Only two of the histogram's channels are counted; the others are passed as null. The last
    // argument, 2, is the same colour space that Saturate gets at the end, and the two must agree.
    std::array<qint64, 256> u{}, v{};
    if (!picture.Histogram(nullptr, u.data(), v.data(), nullptr, 2))
        return true;
    // The search starts at 254, so counts in bin 255 are not looked at; 255 is also the answer
    // when every lower bin is empty.
    const auto highest = [](const std::array<qint64, 256>& counts) {
        for (int i = 254; i >= 0; --i)
            if (counts[size_t(i)] != 0)
                return i;
        return 255;
    };
    // The mirror of the search above: bin 0 is skipped, and -1 tells that bins 1 to 255 are all
    // empty.
    const auto lowest = [](const std::array<qint64, 256>& counts) {
        for (int i = 1; i <= 255; ++i)
            if (counts[size_t(i)] != 0)
                return i;
        return -1;
    };
    const int a = std::min(highest(u), highest(v));
    int b = 0;
    for (const auto* counts : {&u, &v}) {
        const int low = lowest(*counts);
        if (low >= 0)
            b = std::max(b, 255 - low);
    }
    // The conditions keep both divisors at 1 or more, so there is no division by zero and neither
    // factor exceeds 128. With a = 64, f1 is 128 / 64 = 2; with b = 192, f2 is 2 as well.
    const float f1 = a < 128 ? 128.0f / float(128 - a) : 128.0f;
    const float f2 = b > 128 ? 128.0f / float(b - 128) : 128.0f;
    const float f = std::min(f1, f2);
    // Both factors are at least 1, so the amount is never negative. A stretch of 2 gives 100 with
    // factor 100 and 50 with factor 50.
    picture.Saturate(int((f - 1.0f) * factor), 2);
    return true;
}

bool AddText(const CmdAddText& command, CxImage& picture) {
    // A frame that is set means the command was fitted to this picture, and its working rectangle
    // and font hold the scaled values. Without one the recorded values are used as they are.
    const bool fitted = !command.frame.isEmpty();
    const QBRect& rect = fitted ? command.workingRect : command.rect;
    // A copy, so that putting in the working font leaves the command's own text settings alone for
    // the next picture.
    TextInfo info = command.textInfo;
    if (fitted)
        info.font = command.workingFont;
    return picture.DrawStringEx2(nullptr, rect.left, rect.top, info, rect.Width(), rect.Height(), false) != 0;
}

// Gives null when the object is not of the class its code promises. Callers must test the result
// before using it, and a mismatch then fails the command.
template <class Kind> const Kind* As(const ImageCmd* command) {
    return dynamic_cast<const Kind*>(command);
}

} // namespace

// Codes with parameters are cast to their command class first, so a mismatch returns before the
// picture is touched. The codes written as plain numbers need no class, as their settings are
// fixed here. Several commands treat neutral settings as success without running the operation.
bool ApplyImageEffect(ImageCmd* command, CxImage* picture) {
    if (!command || !picture)
        return false;
    CxImage& img = *picture;
    switch (command->code) {
    case 1:
        return img.Flip(false, true);
    case 2:
        return img.Mirror(false, true);
    case 3:
        return img.Negative();
    case 4:
        return img.GrayScale();
    case IMAGE_CMD_DITHER: {
        const auto* dither = As<CmdDither>(command);
        // Only the low byte selects the method, so 257 acts as 1.
        return dither && img.Dither(dither->method & 0xff);
    }
    case IMAGE_CMD_THRESHOLD: {
        const auto* threshold = As<CmdThreshold>(command);
        if (!threshold)
            return false;
        // Mode 0 thresholds the whole picture; every other mode goes to Threshold2 with a fully
        // transparent white.
        if (threshold->mode == 0)
            return img.Threshold(threshold->level);
        return img.Threshold2(threshold->level, true, qRgba(255, 255, 255, 0), true);
    }
    case 7:
        return img.AdaptiveThreshold(0, 64, nullptr, 0, 0.5f);
    case IMAGE_CMD_COLORIZE: {
        const auto* colorize = As<CmdColorize>(command);
        // The blend is a percentage in the command and a fraction in the call: 50 becomes 0.5.
        return colorize && img.Colorize(colorize->hue, colorize->saturation, colorize->blend / 100.0f);
    }
    case IMAGE_CMD_SOLARIZE: {
        const auto* solarize = As<CmdSolarize>(command);
        return solarize && img.Solarize(solarize->level, solarize->linked != 0);
    }
    case IMAGE_CMD_COLOR_TONE: {
        const auto* tone = As<CmdColorTone>(command);
        // The hue wraps at a byte: 300 becomes 44 and -1 becomes 255.
        return tone && img.ColorTone(quint8(tone->hue & 0xff));
    }
    case IMAGE_CMD_RGB: {
        const auto* rgb = As<CmdRGB>(command);
        if (!rgb)
            return false;
        return (rgb->red == 0 && rgb->green == 0 && rgb->blue == 0) ||
               img.ShiftRGB(rgb->red, rgb->green, rgb->blue);
    }
    case IMAGE_CMD_BRIGHTNESS_CONTRAST: {
        const auto* bc = As<CmdBC>(command);
        if (!bc)
            return false;
        // Brightness is stretched from a scale of 100 to one of 255 and cut towards zero, so 50
        // becomes 127 and -50 becomes -127. Contrast is passed unscaled.
        return (bc->brightness == 0 && bc->contrast == 0) ||
               img.Light(int(bc->brightness * 2.55), bc->contrast);
    }
    case IMAGE_CMD_HSL: {
        const auto* hsl = As<CmdHSL>(command);
        if (!hsl)
            return false;
        return (hsl->hue == 0 && hsl->saturation == 0 && hsl->lightness == 0) ||
               img.HSL(hsl->hue, hsl->saturation, hsl->lightness);
    }
    // These one-step commands pass their 10 directly, without the 2.55 scaling of the brightness
    // command above.
    case 15:
        return img.Light(10, 0);
    case 16:
        return img.Light(-10, 0);
    case 18:
        return img.Light(0, 10);
    case 19:
        return img.Light(0, -10);
    case IMAGE_CMD_SATURATION: {
        const auto* saturation = As<CmdSaturation>(command);
        return saturation && img.Saturate(saturation->saturation, saturation->colorSpace);
    }
    case 21:
        return img.Saturate(10, 1);
    case 22:
        return img.Saturate(-10, 1);
    case 23:
        return img.Saturate(10, 2);
    case 24:
        return img.Saturate(-10, 2);
    case 25:
        return img.Dilate(3);
    case 26:
        return img.Erode(3);
    case 27:
        return img.Contour();
    case 28:
        return img.Noise(25);
    case 29:
        return img.Jitter(2);
    case 30:
        return img.TextBlur(100, 2, 3, true, true);
    case 31:
        return SmoothKeepingEdges(img);
    case 32:
        return img.SelectiveBlur(1.0f, 25);
    case IMAGE_CMD_REMOVE_RED_EYE: {
        const auto* redEye = As<CmdRemoveRedEye>(command);
        if (!redEye)
            return false;
        return redEye->strength == 0.0f || img.RedEyeRemove(redEye->strength);
    }
    case 34:
        return img.Edge(2);
    // The first argument picks the distortion and does not follow the order of the codes: 35 to 39
    // give 3, 1, 0, 2 and 4.
    case 35:
        return img.CircleTransform(3, 0, 100.0f);
    case 36:
        return img.CircleTransform(1, 0, 100.0f);
    case 37:
        return img.CircleTransform(0, 0, 100.0f);
    case 38:
        return img.CircleTransform(2, 0, 100.0f);
    case 39:
        return img.CircleTransform(4, 0, 1.0f);
    case 40:
        // The weights add up to 0, so an even area ends at the offset, a middle grey of 127, and
        // only differences along the diagonal stand out.
        return ApplyFilter(img, {0, 0, -1, 0, 0, 0, 1, 0, 0}, -1, 127);
    case 41:
        return ApplyFilter(img, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0);
    case 42:
        return img.GaussianBlur(1.0f);
    case 43:
        return img.GaussianBlur(2.0f);
    case 44:
        return ApplyFilter(img, {1, 1, 1, 1, 8, 1, 1, 1, 1}, 16, 0);
    case 45:
        // 15 less the eight neighbours is 7, equal to the factor: even areas keep their level
        // while differences from the neighbours grow.
        return ApplyFilter(img, {-1, -1, -1, -1, 15, -1, -1, -1, -1}, 7, 0);
    case 46:
        // Here the weights add up to 0 and the offset is 255, so even areas turn white and edges
        // darken.
        return ApplyFilter(img, {-1, -1, -1, -1, 8, -1, -1, -1, -1}, -1, 255);
    case IMAGE_CMD_USER_FILTER: {
        const auto* filter = As<CmdUserFilter>(command);
        if (!filter)
            return false;
        // Any size other than 3 is taken as 5 and reads the larger kernel.
        if (filter->size == 3)
            return img.Filter(filter->kernel3.data(), 3, filter->factor, filter->offset);
        return img.Filter(filter->kernel5.data(), 5, filter->factor, filter->offset);
    }
    case 48:
        return img.Median(3);
    case 49:
        return img.UnsharpMask(5.0f, 0.5f, 0);
    case IMAGE_CMD_GAMMA: {
        const auto* gamma = As<CmdGamma>(command);
        if (!gamma)
            return false;
        // Exactly 1.0 changes nothing, so the picture is left alone. The per-channel form skips
        // the work only when all three values are 1.0.
        if (!gamma->perChannel)
            return gamma->gamma == 1.0f || img.Gamma(gamma->gamma);
        if (gamma->redGamma == 1.0f && gamma->greenGamma == 1.0f && gamma->blueGamma == 1.0f)
            return true;
        return img.GammaRGB(gamma->redGamma, gamma->greenGamma, gamma->blueGamma);
    }
    case 51:
        return img.HistogramLog();
    case 52:
        return img.HistogramRoot();
    case 53:
        return img.HistogramEqualize();
    case 54:
        return img.HistogramNormalize();
    case 55:
    case 56:
    case 57:
        // The three codes map to the methods 0, 1 and 2. Codes 58 to 60 below repeat them with a
        // threshold of 0.005 in place of 0.
        return img.HistogramStretch(command->code - 55, 0.0);
    case 58:
    case 59:
    case 60:
        return img.HistogramStretch(command->code - 58, 0.005);
    case 61:
        return AutoSaturate(img, 100.0f);
    case 62:
        return AutoSaturate(img, 50.0f);
    case IMAGE_CMD_SKEW: {
        const auto* skew = As<CmdSkew>(command);
        return skew && img.Skew(skew->xGain, skew->yGain, skew->pivotX, skew->pivotY, skew->interpolate);
    }
    case IMAGE_CMD_ROTATE: {
        const auto* rotate = As<CmdRotate>(command);
        return rotate && Rotate(*rotate, img);
    }
    case IMAGE_CMD_ROTATE_LEFT:
        return img.RotateLeft();
    case IMAGE_CMD_ROTATE_RIGHT:
        return img.RotateRight();
    case IMAGE_CMD_ROTATE_180:
        return img.Rotate180();
    case IMAGE_CMD_RESAMPLE: {
        const auto* resample = As<CmdResample>(command);
        return resample && Resample(*resample, img);
    }
    case IMAGE_CMD_CANVAS: {
        const auto* canvas = As<CmdCanvas>(command);
        return canvas && Canvas(*canvas, img);
    }
    case IMAGE_CMD_INCREASE_BPP: {
        const auto* increase = As<CmdIncreaseBpp>(command);
        return increase && img.IncreaseBpp(increase->bits);
    }
    case IMAGE_CMD_DECREASE_BPP: {
        const auto* decrease = As<CmdDecreaseBpp>(command);
        return decrease && ReduceColours(*decrease, img);
    }
    case IMAGE_CMD_CROP: {
        const auto* crop = As<CmdCrop>(command);
        if (!crop)
            return false;
        // As in Resample, the resolution is set first and stays set if the crop fails.
        if (crop->resolution > 0) {
            img.SetXDPI(crop->resolution);
            img.SetYDPI(crop->resolution);
        }
        // An empty frame means the command was not fitted to a picture, so its recorded rectangle
        // is used as it stands.
        return img.Crop(crop->frame.isEmpty() ? crop->rect : crop->workingRect);
    }
    case IMAGE_CMD_ADD_TEXT: {
        const auto* text = As<CmdAddText>(command);
        return text && AddText(*text, img);
    }
    default:
        return true; // 14, 17, 73, the file commands and unknown codes
    }
}
