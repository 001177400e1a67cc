/*
 * Holds one picture in memory and turns it into files and back, with pixel edits in between.
 * Loading reads the file's bytes, picks a codec by format number and passes its image through
 * SetDecoded and SetQImage, which bring the pixels to one byte per palette index or 32 bits per
 * colour. m_bpp records the nominal depth beside m_pixels, and code that replaces the pixels has
 * to keep the two and m_transIndex in step. Editing methods build their result aside, then store
 * it here or in an optional target that first receives the settings through Copy. Long operations
 * ask Escaped() whether to stop.
 */
#include "platform/image/CxImage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cstring>

#include "platform/image/JpegCodec.h"
#include "platform/image/PictureFile.h"
#include "platform/image/PixelLoops.h"
#include "platform/image/QtImageCodec.h"
#include "platform/image/SafeFileWrite.h"

namespace {

// The codec that handles a format: JPEG is ours, then the codecs of platform/codecs/, then Qt.
const ImageCodec* CodecFor(int imageType, bool forWriting) {
    // JPEG is answered before the other tables are asked, in both directions and without looking
    // at its function pointers.
    if (imageType == CXIMAGE_FORMAT_JPG)
        return JpegCodec::Codec();
    if (const ImageCodec* codec = ExternalImageCodec(imageType)) {
        // A codec that lacks the wanted direction is passed over rather than returned, so a
        // read-only codec for a format does not hide a Qt writer for it.
        if (forWriting ? codec->encode != nullptr : codec->decode != nullptr)
            return codec;
    }
    const ImageCodec* qt = QtImageCodec(imageType);
    if (qt && (forWriting ? qt->encode != nullptr : qt->decode != nullptr))
        return qt;
    return nullptr;
}

QString FormatLabel(int imageType) {
    return QStringLiteral("format %1").arg(imageType);
}

// Derives the nominal depth from the number of colours in use, not from the storage. An indexed
// image with 2 colours gives 1, with 3 to 16 gives 4, with more gives 8. Grey formats carry no
// colour table and are counted as 8.
int BppFromQImage(const QImage& image) {
    if (image.depth() <= 8 && image.colorCount() > 0)
        return image.colorCount() <= 2 ? 1 : image.colorCount() <= 16 ? 4 : 8;
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16)
        return 8;
    return 24;
}

// Evenly spaced greys from black to white. With 16 entries the step is 255 / 15 = 17, with 256
// each index equals its grey value, which GrayScale relies on. A single entry is black, and
// testing for it avoids a division by zero.
QVector<QRgb> GrayPalette(int count) {
    QVector<QRgb> palette(count);
    for (int i = 0; i < count; ++i) {
        const int v = count > 1 ? i * 255 / (count - 1) : 0;
        palette[i] = qRgb(v, v, v);
    }
    return palette;
}

// The luminance the program uses everywhere for grey: (299 R + 587 G + 114 B) / 1000.
inline int Luminance(QRgb c) {
    // The weights add up to 1000, so white gives exactly 255 and the result fits a byte. The
    // division rounds down: pure red gives 76245 / 1000 = 76.
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

// Brings any Qt pixels into the layouts of the class comment.
QImage Normalised(const QImage& image, int bpp) {
    // A depth of 8 or less is a wish, not a promise: an image without a palette or grey format
    // falls through to the 32-bit layouts below. SetQImage therefore looks at the resulting format
    // before it sets m_bpp.
    if (bpp <= 8) {
        if (image.format() == QImage::Format_Indexed8)
            return image;
        if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16) {
            QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
            QImage indexed(grey.size(), QImage::Format_Indexed8);
            indexed.setColorTable(GrayPalette(256));
            // With the 256-step grey table a grey byte is its own palette index, so rows can be
            // copied unchanged. They are copied one at a time and by width because scan lines may
            // end in padding bytes.
            for (int y = 0; y < grey.height(); ++y)
                std::memcpy(indexed.scanLine(y), grey.constScanLine(y), size_t(grey.width()));
            // The new image starts without the source's resolution, so it is carried over by hand.
            indexed.setDotsPerMeterX(image.dotsPerMeterX());
            indexed.setDotsPerMeterY(image.dotsPerMeterY());
            return indexed;
        }
        if (image.depth() <= 8 && image.colorCount() > 0)
            return image.convertToFormat(QImage::Format_Indexed8);
    }
    // Alpha is kept as plain ARGB32, not premultiplied, because the pixel methods read and write
    // colour and alpha independently.
    if (image.hasAlphaChannel())
        return image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Nearest entry of a palette (plain distance; palettes here have at most 256 entries).
int NearestIndex(const QVector<QRgb>& palette, int r, int g, int b) {
    // Squared differences are weighted 3 for red, 4 for green and 2 for blue. For (100, 0, 0),
    // black scores 100 * 100 * 3 = 30000 and (128, 0, 0) scores 28 * 28 * 3 = 2352, so the latter
    // wins. The largest score, 585225, fits an int. On a tie the lower index stays, and an empty
    // palette yields 0.
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
        const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

// The colours of a picture when it has at most `limit` of them, else empty.
QVector<QRgb> ExactPalette(const QImage& rgb, int limit) {
    QVector<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Forcing the top byte to opaque makes colours compare by red, green and blue alone.
            const QRgb c = line[x] | 0xff000000u;
            if (std::find(colours.cbegin(), colours.cend(), c) == colours.cend()) {
                // Reached only for a colour not seen yet, so a picture with exactly `limit`
                // colours still succeeds and the next new one ends the scan. With a limit of 2,
                // black and white pass and a first red pixel returns the empty list.
                if (colours.size() == limit)
                    return {};
                colours.append(c);
            }
        }
    }
    return colours;
}

// The fallback when a picture has too many colours for an exact palette. At one bit the grey flag
// makes no difference, since the result is black and white either way.
QVector<QRgb> DefaultPalette(int bpp, bool grey) {
    if (bpp == 1)
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    if (grey)
        return GrayPalette(1 << bpp);
    if (bpp == 4) {
        return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    }
    // The cube puts a colour at index r * 36 + g * 6 + b and takes 216 entries, so the 40 greys
    // bring the table to exactly 256, the most a byte can address.
    QVector<QRgb> palette; // 6 x 6 x 6 colour cube and 40 grey levels
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.append(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; i < 40; ++i) {
        // Runs from 3 at i = 0 to 3 + 252 = 255 at i = 39, in steps of 6 or 7, finer than the
        // cube's step of 51.
        const int v = 3 + i * 252 / 39;
        palette.append(qRgb(v, v, v));
    }
    return palette;
}

} // namespace

CxImage::CxImage(int imageType) : m_type(imageType) {}

// A constructor cannot return the result of Load, so after a failure the object exists but holds
// no picture, and the caller has to check for that.
CxImage::CxImage(const QString& fileName, int imageType) {
    Load(fileName, imageType);
}

CxImage::CxImage(const QImage& image, int bpp) {
    SetQImage(image, bpp);
}

CxImage::CxImage(const CxImage& src, bool copyPixels, bool copySelection, bool copyAlpha) {
    Copy(src, copyPixels, copySelection, copyAlpha);
}

CxImage& CxImage::operator=(const CxImage& src) {
    if (this != &src)
        Copy(src);
    return *this;
}

CxImage::~CxImage() = default;

// Resets what belongs to one particular picture. The requested frame number, the JPEG quality and
// the codec options are left alone, so they can be set before a load and still apply to it.
// Clearing m_frames destroys the frame objects, which invalidates pointers handed out by GetFrame.
void CxImage::ResetFacts() {
    m_selection = QImage();
    m_selectionBox = QBRect();
    m_headerWidth = m_headerHeight = 0;
    m_orientation = 0;
    m_transIndex = -1;
    m_numFrames = 0;
    m_frameDelay = 0;
    m_frames.clear();
    m_xDpi = m_yDpi = 96;
}

// Whatever was held is dropped first, so a failed call leaves an empty object rather than the old
// picture. A depth other than 1, 4 or 8 becomes 24.
bool CxImage::Create(int width, int height, int bpp, int imageType) {
    Destroy();
    // The product is taken in 64 bits because 65536 x 65536 would already overflow an int and
    // could slip under the limit.
    if (width <= 0 || height <= 0 || qint64(width) * height > kMaxImagePixels) {
        SetLastError(QStringLiteral("Invalid picture size %1 x %2.").arg(width).arg(height));
        return false;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8)
        bpp = 24;
    m_pixels = QImage(width, height, bpp <= 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (m_pixels.isNull()) {
        SetLastError(QStringLiteral("Not enough memory for a %1 x %2 picture.").arg(width).arg(height));
        return false;
    }
    // Depths below 8 still use one byte per pixel; the length of the colour table, 2, 16 or 256,
    // is what limits them. Index 0 is black here, so the fill below gives a black picture.
    if (bpp <= 8)
        m_pixels.setColorTable(GrayPalette(1 << bpp));
    m_pixels.fill(0);
    m_bpp = bpp;
    m_type = imageType;
    return true;
}

void CxImage::Destroy() {
    m_pixels = QImage();
    m_bpp = 0;
    ResetFacts();
}

// Copies the facts and settings, and pixels, selection and alpha as asked. The frame list is not
// copied, so the target's own frames are lost and GetFrame returns null on it. Editing methods
// call this with all flags off to prepare their target, then store their own pixels over the blank
// ones.
void CxImage::Copy(const CxImage& src, bool copyPixels, bool copySelection, bool copyAlpha) {
    // Besides saving work, this lets a method accept the picture itself as its target: the Copy
    // call does nothing and the result is then stored as usual.
    if (this == &src)
        return;
    m_frames.clear();
    m_bpp = src.m_bpp;
    m_type = src.m_type;
    m_headerWidth = src.m_headerWidth;
    m_headerHeight = src.m_headerHeight;
    m_xDpi = src.m_xDpi;
    m_yDpi = src.m_yDpi;
    m_orientation = src.m_orientation;
    m_transIndex = src.m_transIndex;
    m_transColor = src.m_transColor;
    m_frame = src.m_frame;
    m_numFrames = src.m_numFrames;
    m_frameDelay = src.m_frameDelay;
    m_retrieveAllFrames = src.m_retrieveAllFrames;
    m_jpegQuality = src.m_jpegQuality;
    m_codecOptions = src.m_codecOptions;
    m_progressSink = src.m_progressSink;
    // Progress, a stop request and the last error belong to an operation on the source, so the
    // copy starts without them.
    m_progress = 0;
    m_escape = 0;
    m_lastError.clear();
    if (copyPixels) {
        m_pixels = src.m_pixels; // shared until either side writes
    } else if (src.IsValid()) {
        // Without the pixels the target still gets a zero-filled image of the same size, format
        // and palette, so that m_bpp matches what m_pixels holds.
        m_pixels = QImage(src.m_pixels.size(), src.m_pixels.format());
        if (src.m_bpp <= 8)
            m_pixels.setColorTable(src.m_pixels.colorTable());
        m_pixels.fill(0);
    } else {
        m_pixels = QImage();
    }
    // Going from ARGB32 to RGB32 discards the alpha byte. Palette pictures are not affected, as
    // their transparency sits in the palette or in m_transIndex.
    if (!copyAlpha && m_pixels.format() == QImage::Format_ARGB32)
        m_pixels = m_pixels.convertToFormat(QImage::Format_RGB32);
    m_selection = copySelection ? src.m_selection : QImage();
    m_selectionBox = copySelection ? src.m_selectionBox : QBRect();
}

// Adopts a Qt image. A bpp of 0 means the depth is derived from the image itself. The old picture
// is gone even when the new one is refused.
bool CxImage::SetQImage(const QImage& image, int bpp) {
    Destroy();
    if (image.isNull())
        return false;
    if (qint64(image.width()) * image.height() > kMaxImagePixels) {
        SetLastError(QStringLiteral("The picture is too large (%1 x %2 pixels).")
                         .arg(image.width())
                         .arg(image.height()));
        return false;
    }
    if (bpp == 0)
        bpp = BppFromQImage(image);
    m_pixels = Normalised(image, bpp);
    // The depth follows the layout Normalised actually produced: a request for 8 on a full-colour
    // image ends as 24, because its pixels are not indices.
    m_bpp = m_pixels.format() == QImage::Format_Indexed8 ? bpp : 24;
    // Qt stores dots per metre; 3780 * 0.0254 = 96.01 is rounded to 96. An image without a
    // resolution keeps the 96 set by Destroy.
    if (image.dotsPerMeterX() > 0)
        m_xDpi = qRound(image.dotsPerMeterX() * 0.0254);
    if (image.dotsPerMeterY() > 0)
        m_yDpi = qRound(image.dotsPerMeterY() * 0.0254);
    return !m_pixels.isNull();
}

// Takes over a codec's output. The facts in info are stored after SetQImage, because that call
// resets them. A resolution reported by the codec replaces the one read from the image, while 0
// leaves the latter standing.
bool CxImage::SetDecoded(QImage image, const ImageCodecInfo& info, int imageType) {
    const int keepFrame = m_frame;
    if (!SetQImage(image, info.bpp))
        return false;
    m_type = imageType;
    m_frame = keepFrame;
    m_numFrames = info.numFrames;
    m_transIndex = info.transIndex;
    m_orientation = info.orientation;
    m_frameDelay = info.frameDelayMs;
    if (info.xDpi > 0)
        m_xDpi = info.xDpi;
    if (info.yDpi > 0)
        m_yDpi = info.yDpi;
    return true;
}

ImageCodecInfo CxImage::GetCodecInfo() const {
    ImageCodecInfo info;
    info.bpp = m_bpp;
    // A picture made in memory has a frame count of 0, but an encoder is told of at least one
    // frame.
    info.numFrames = qMax(1, m_numFrames);
    info.xDpi = m_xDpi;
    info.yDpi = m_yDpi;
    info.transIndex = m_transIndex;
    info.orientation = m_orientation;
    info.frameDelayMs = m_frameDelay;
    return info;
}

int CxImage::GetTypeIdFromName(const QString& extension) {
    return ImageFormatIdFromExtension(extension);
}

bool CxImage::Load(const QString& fileName, int imageType) {
    // An unknown extension leaves the format to the content (Decode of 0).
    if (imageType == CXIMAGE_FORMAT_UNKNOWN)
        imageType = GetTypeIdFromName(QFileInfo(fileName).suffix());
    QByteArray data;
    QString error;
    // A file that cannot be read also empties the object, so the previous picture is not mistaken
    // for the requested one.
    if (!ReadPictureFile(fileName, imageType, data, error)) {
        Destroy();
        SetLastError(error);
        return false;
    }
    return Decode(data, imageType);
}

// Lets a codec that can decode straight to a smaller size do so, and otherwise loads the full
// picture. The caller gets the size of the full picture through the two pointers, either of which
// may be null; they are written only on success.
bool CxImage::LoadFitted(const QString& fileName, int imageType, int boxWidth, int boxHeight, int* fullWidth,
                         int* fullHeight) {
    const ImageCodec* codec = imageType == CXIMAGE_FORMAT_JPG ? nullptr : CodecFor(imageType, false);
    if (codec && codec->decodeFitted) {
        QByteArray data;
        QImage image;
        ImageCodecInfo info;
        QSize full;
        QString error;
        Destroy();
        bool ok = false;
        try {
            // The decoder runs only if the file was read. Neither its message nor an exception is
            // reported, because a failure here simply leads to the full Load below, which reads
            // the file again and sets its own error.
            ok = ReadPictureFile(fileName, imageType, data, error) &&
                 codec->decodeFitted(data, QSize(boxWidth, boxHeight), image, info, full, error);
        } catch (const std::exception&) {
            ok = false;
        }
        if (ok && SetDecoded(std::move(image), info, imageType)) {
            if (fullWidth)
                *fullWidth = full.width();
            if (fullHeight)
                *fullHeight = full.height();
            return true;
        }
    }
    if (!Load(fileName, imageType))
        return false;
    // After a full load the picture is not reduced to the box, so its own size is the full size.
    if (fullWidth)
        *fullWidth = GetWidth();
    if (fullHeight)
        *fullHeight = GetHeight();
    return true;
}

// Turns file bytes into the picture, with a type of 0 leaving the choice to the content. The old
// picture is dropped before anything is checked, and the requested frame number is kept on success
// and failure alike.
bool CxImage::Decode(const QByteArray& data, int imageType) {
    const int frame = m_frame;
    Destroy();
    m_frame = frame;
    if (imageType == CXIMAGE_FORMAT_UNKNOWN) {
        // The length 3 is given explicitly so that the comparison covers just these three bytes,
        // the start marker and the first byte of the next marker. Anything else is left to Qt to
        // identify.
        const bool jpeg = data.startsWith(QByteArray("\xFF\xD8\xFF", 3));
        imageType = jpeg ? int(CXIMAGE_FORMAT_JPG) : QtSniffFormat(data);
    }
    const ImageCodec* codec = CodecFor(imageType, false);
    if (!codec) {
        SetLastError(QStringLiteral("No decoder for %1.").arg(FormatLabel(imageType)));
        return false;
    }
    if (data.isEmpty()) {
        SetLastError(QStringLiteral("The file is empty."));
        return false;
    }
    // The last chance to stop before the codec runs. The object is empty at this point and no
    // error text is set, so a stop can leave the call false without a message.
    if (Escaped())
        return false;
    QImage image;
    ImageCodecInfo info;
    QString error;
    bool ok = false;
    try {
        ok = codec->decode(data, frame, image, info, error);
    } catch (const std::exception& e) {
        // Codecs may throw, for instance when memory runs out. The text of the exception becomes
        // the error, and the failure branch below then treats it like an ordinary refusal.
        error = QString::fromLocal8Bit(e.what());
    }
    if (!ok || !SetDecoded(std::move(image), info, imageType)) {
        Destroy();
        m_frame = frame;
        SetLastError(error.isEmpty() ? QStringLiteral("The picture could not be decoded.") : error);
        return false;
    }
    // The single picture is already complete here, so trouble with the additional frames does not
    // turn the load into a failure.
    if (m_retrieveAllFrames && m_numFrames > 1)
        DecodeAllFrames(*codec, data, imageType);
    return true;
}

void CxImage::DecodeAllFrames(const ImageCodec& codec, const QByteArray& data, int imageType) {
    QList<QImage> images;
    QList<ImageCodecInfo> infos;
    QString error;
    // Decoding frame n alone builds the animation up to n, so frame by frame costs n squared:
    // a one-pass decoder is taken from Qt's plugin when the format's codec has none.
    const ImageCodec* qt = QtImageCodec(imageType);
    // Preference goes to the codec's own one-pass decoder, then to Qt's for the same format; null
    // selects the frame-by-frame loop below.
    const auto decodeFrames = codec.decodeFrames ? codec.decodeFrames : qt ? qt->decodeFrames : nullptr;
    if (decodeFrames) {
        decodeFrames(data, images, infos, error);
    } else {
        // The running total covers all frames together, so many small frames are limited like one
        // huge picture. It is tested before a frame is decoded, so the last one may take the total
        // past the limit. The first frame that fails ends the loop, and those already decoded are
        // kept.
        qint64 pixels = 0;
        for (int i = 0; i < m_numFrames && !Escaped() && pixels <= kMaxImagePixels; ++i) {
            QImage frameImage;
            ImageCodecInfo frameInfo;
            if (!codec.decode(data, i, frameImage, frameInfo, error))
                break;
            pixels += qint64(frameImage.width()) * frameImage.height();
            images.append(frameImage);
            infos.append(frameInfo);
        }
    }
    // Frames that could not be read are left out; the picture itself stays frame m_frame.
    for (qsizetype i = 0; i < images.size(); ++i) {
        // Each frame becomes a complete CxImage with its own delay, resolution and transparent
        // index. When one is refused the later ones move up, so a position in m_frames can be
        // lower than the frame's number in the file. infos must hold an entry for each image.
        auto frame = std::make_unique<CxImage>();
        if (frame->SetDecoded(images[i], infos[i], imageType))
            m_frames.push_back(std::move(frame));
    }
}

// Writes the picture into out, which is empty after a failure, so a caller cannot pick up half a
// file.
bool CxImage::Encode(QByteArray& out, int imageType) const {
    out.clear();
    if (!IsValid()) {
        SetLastError(QStringLiteral("There is no picture to write."));
        return false;
    }
    QString error;
    bool ok = false;
    if (imageType == CXIMAGE_FORMAT_JPG) {
        // JPEG is called directly because it takes the quality and both resolutions as arguments,
        // while the other encoders get their facts through GetCodecInfo.
        ok = JpegCodec::Encode(m_pixels, m_jpegQuality, GetCodecOption(CXIMAGE_FORMAT_JPG), m_xDpi, m_yDpi,
                               out, error);
    } else if (const ImageCodec* codec = CodecFor(imageType, true)) {
        try {
            ok = codec->encode(m_pixels, GetCodecInfo(), GetCodecOption(imageType), out, error);
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        }
    } else {
        error = QStringLiteral("No encoder for %1.").arg(FormatLabel(imageType));
    }
    // An encoder that reports success but produces no bytes counts as failed, which keeps Save
    // from writing an empty file.
    if (!ok || out.isEmpty()) {
        out.clear();
        SetLastError(error.isEmpty() ? QStringLiteral("The picture could not be encoded.") : error);
        return false;
    }
    return true;
}

// The whole file is built in memory first, so a failing encoder leaves the file on disk untouched.
bool CxImage::Save(const QString& fileName, int imageType) const {
    QByteArray data;
    if (!Encode(data, imageType))
        return false;
    QString error;
    if (!WriteFileReplacing(fileName, data, &error)) {
        SetLastError(error);
        return false;
    }
    return true;
}

// Writes several pictures into one file. The external codec is preferred if it can write pages,
// then Qt's; being able to write a single picture is not enough.
bool CxImage::EncodePages(const std::vector<const CxImage*>& pages, int imageType, QByteArray& out,
                          QString* error) {
    out.clear();
    const ImageCodec* external = ExternalImageCodec(imageType);
    const ImageCodec* qt = QtImageCodec(imageType);
    const ImageCodec* codec = external && external->encodePages ? external
                              : qt && qt->encodePages           ? qt
                                                                : nullptr;
    QString message;
    bool ok = false;
    // The empty test comes first, and together with the null and validity tests it guarantees that
    // pages.front() and the page pointers can be used further down.
    if (pages.empty() ||
        std::any_of(pages.cbegin(), pages.cend(), [](const CxImage* p) { return !p || !p->IsValid(); })) {
        message = QStringLiteral("There is no picture to write.");
    } else if (!codec) {
        message = QStringLiteral("No encoder writes pages in %1.").arg(FormatLabel(imageType));
    } else {
        QList<QImage> images;
        QList<ImageCodecInfo> infos;
        for (const CxImage* page : pages) {
            images.append(page->m_pixels);
            infos.append(page->GetCodecInfo());
        }
        try {
            // The codec option is taken from the first page and applies to the whole file; options
            // set on later pages have no effect.
            ok = codec->encodePages(images, infos, pages.front()->GetCodecOption(imageType), out, message);
        } catch (const std::exception& e) {
            message = QString::fromLocal8Bit(e.what());
        }
    }
    if (!ok) {
        out.clear();
        if (error)
            *error = message.isEmpty() ? QStringLiteral("The pages could not be encoded.") : message;
    }
    return ok;
}

bool CxImage::SavePages(const std::vector<const CxImage*>& pages, const QString& fileName, int imageType,
                        QString* error) {
    QByteArray data;
    // The file is written only after the pages were encoded, and the first step that fails
    // supplies the error.
    return EncodePages(pages, imageType, data, error) && WriteFileReplacing(fileName, data, error);
}

// Reads only the header: type, size, depth, frame count and orientation are filled in, while
// m_pixels stays empty. The size therefore goes into m_headerWidth and m_headerHeight. On failure
// none of these is stored.
bool CxImage::CheckFormat(QIODevice& in, int imageType) {
    Destroy();
    QSize size;
    ImageCodecInfo info;
    QString error;
    bool ok = false;
    if (imageType == CXIMAGE_FORMAT_UNKNOWN) {
        const qint64 start = in.pos();
        QSize jpegSize;
        if (JpegCodec::ReadHeader(in, jpegSize, info, error)) {
            size = jpegSize;
            imageType = CXIMAGE_FORMAT_JPG;
            ok = true;
        } else {
            // The JPEG attempt has consumed bytes and may have filled part of info, so both are
            // put back before Qt looks at the same data. This needs a device that can seek.
            in.seek(start);
            info = ImageCodecInfo();
            ok = QtReadAnyHeader(in, size, info, imageType, error);
        }
    } else if (imageType == CXIMAGE_FORMAT_JPG) {
        ok = JpegCodec::ReadHeader(in, size, info, error);
    } else {
        const ImageCodec* external = ExternalImageCodec(imageType);
        const ImageCodec* codec = external && external->readHeader ? external : QtImageCodec(imageType);
        if (codec && codec->readHeader)
            ok = codec->readHeader(in, size, info, error);
        else
            error = QStringLiteral("No decoder for %1.").arg(FormatLabel(imageType));
    }
    if (!ok) {
        SetLastError(error);
        return false;
    }
    m_type = imageType;
    m_headerWidth = size.width();
    m_headerHeight = size.height();
    m_bpp = info.bpp;
    m_numFrames = info.numFrames;
    m_orientation = info.orientation;
    return true;
}

bool CxImage::CheckFormat(const QByteArray& data, int imageType) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return CheckFormat(buffer, imageType);
}

// The frame stays owned by this object: the pointer must not be deleted and dies with the next
// Destroy, load or Copy into this picture. An index outside the list gives null.
CxImage* CxImage::GetFrame(int index) const {
    return index >= 0 && size_t(index) < m_frames.size() ? m_frames[size_t(index)].get() : nullptr;
}

// Takes ownership and ignores null. Only the list grows; m_numFrames is not changed.
void CxImage::AddFrame(std::unique_ptr<CxImage> frame) {
    if (frame)
        m_frames.push_back(std::move(frame));
}

qint64 CxImage::GetEffWidth() const {
    // Bytes per row at the nominal depth, rounded up to a multiple of 4. For 5 pixels at 24 bits:
    // (120 + 31) / 32 = 4, times 4 = 16 bytes. This is not the stride of m_pixels, which spends 8
    // or 32 bits on a pixel.
    return ((qint64(m_bpp) * GetWidth() + 31) / 32) * 4;
}

qint64 CxImage::GetSize() const {
    if (!IsValid())
        return 0;
    constexpr qint64 kBitmapHeader = 40;
    // The palette is counted in full for the depth, 4 bytes per entry, however many colours are
    // set. A 10 x 10 picture at 8 bits gives 40 + 1024 + 12 * 10 = 1184.
    const qint64 paletteBytes = m_bpp <= 8 ? qint64(4) << m_bpp : 0;
    return kBitmapHeader + paletteBytes + GetEffWidth() * GetHeight();
}

// Judges the palette, not the pixels: a single coloured entry makes the answer false even if no
// pixel uses it, and a 24-bit picture is never reported as grey, whatever it shows.
bool CxImage::IsGrayScale() const {
    if (!IsValid() || m_bpp > 8)
        return false;
    const QVector<QRgb> palette = m_pixels.colorTable();
    return std::all_of(palette.cbegin(), palette.cend(),
                       [](QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); });
}

void CxImage::SetXDPI(int dpi) {
    m_xDpi = dpi > 0 ? dpi : 96;
}

void CxImage::SetYDPI(int dpi) {
    m_yDpi = dpi > 0 ? dpi : 96;
}

// Gives an image ready for drawing. With an alpha channel it is premultiplied; with a transparent
// index that palette entry gets alpha 0. Otherwise it shares the pixels of this picture.
QImage CxImage::ToQImage() const {
    if (AlphaIsValid())
        return m_pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (m_bpp <= 8 && m_transIndex >= 0 && m_transIndex < m_pixels.colorCount()) {
        QImage shown = m_pixels;
        // setColor changes only the local copy, because the implicitly shared image separates on
        // the first write. The stored palette keeps its opaque entry, which GetTransColor reads.
        shown.setColor(m_transIndex, m_pixels.color(m_transIndex) & 0x00ffffffu);
        return shown;
    }
    return m_pixels;
}

QRgb CxImage::GetPixelColor(int x, int y, bool getAlpha) const {
    if (!IsValid() || !m_pixels.valid(x, y))
        return 0;
    const QRgb c = m_pixels.pixel(x, y);
    return getAlpha ? c : (c | 0xff000000u);
}

// On a palette picture the nearest existing entry is used and the palette does not change, so
// reading the pixel back may give a different colour. Positions outside the picture are ignored.
void CxImage::SetPixelColor(int x, int y, QRgb color, bool setAlpha) {
    if (!IsValid() || !m_pixels.valid(x, y))
        return;
    if (m_bpp <= 8) {
        m_pixels.setPixel(
            x, y, uint(NearestIndex(m_pixels.colorTable(), qRed(color), qGreen(color), qBlue(color))));
        return;
    }
    QRgb* line = reinterpret_cast<QRgb*>(m_pixels.scanLine(y));
    // Without setAlpha the pixel keeps its own alpha: writing 0x00ff0000 over 0x80000000 stores
    // 0x80ff0000. In a picture without alpha the top byte is forced to 0xff, the value Qt expects
    // in RGB32.
    if (AlphaIsValid() && !setAlpha)
        color = (color & 0x00ffffffu) | (line[x] & 0xff000000u);
    else if (!AlphaIsValid())
        color |= 0xff000000u;
    line[x] = color;
}

// One byte holds one index at any palette depth, so no bits need unpacking. The result 0 also
// stands for an invalid position or a picture without a palette.
int CxImage::GetPixelIndex(int x, int y) const {
    if (!IsValid() || m_bpp > 8 || !m_pixels.valid(x, y))
        return 0;
    return m_pixels.constScanLine(y)[x];
}

void CxImage::SetPixelIndex(int x, int y, int index) {
    // The index is checked against the real length of the colour table, not against the depth, so
    // that no pixel points past the last entry.
    if (!IsValid() || m_bpp > 8 || !m_pixels.valid(x, y) || index < 0 || index >= m_pixels.colorCount())
        return;
    m_pixels.scanLine(y)[x] = uchar(index);
}

// On a palette picture the value is an index, capped at the last entry; otherwise it is a grey
// level written to all three channels while each pixel keeps its alpha.
void CxImage::Clear(quint8 value) {
    if (!IsValid())
        return;
    if (m_bpp <= 8) {
        m_pixels.fill(uint(qMin<int>(value, m_pixels.colorCount() - 1)));
        return;
    }
    const QRgb grey = qRgb(value, value, value) & 0x00ffffffu;
    for (int y = 0; y < m_pixels.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(m_pixels.scanLine(y));
        for (int x = 0; x < m_pixels.width(); ++x)
            line[x] = (line[x] & 0xff000000u) | grey;
    }
}

void CxImage::SetPalette(const QVector<QRgb>& palette) {
    if (!IsValid() || m_bpp > 8 || palette.isEmpty())
        return;
    // Entries beyond the depth are cut off. A table shorter than the present one is filled up with
    // black, because pixels may still use the higher indices.
    QVector<QRgb> table = palette.mid(0, 1 << m_bpp);
    while (table.size() < m_pixels.colorCount())
        table.append(qRgb(0, 0, 0));
    m_pixels.setColorTable(table);
}

void CxImage::SetGrayPalette() {
    if (IsValid() && m_bpp <= 8)
        m_pixels.setColorTable(GrayPalette(1 << m_bpp));
}

QRgb CxImage::GetTransColor() const {
    if (m_bpp <= 8 && m_transIndex >= 0 && m_transIndex < m_pixels.colorCount())
        return m_pixels.color(m_transIndex);
    return m_transColor;
}

// Reduces to a palette of at most 2, 16 or 256 entries: the caller's if given, else the picture's
// own colours if they fit, else a default one. A picture already below the wanted depth is
// refused. The result is stored only at the end, so a stop halfway leaves the picture as it was.
bool CxImage::DecreaseBpp(int bpp, bool errorDiffusion, const QVector<QRgb>* palette, int colorsImportant) {
    Q_UNUSED(colorsImportant);
    if (!IsValid() || (bpp != 1 && bpp != 4 && bpp != 8)) {
        SetLastError(QStringLiteral("Cannot reduce the picture to %1 bits per pixel.").arg(bpp));
        return false;
    }
    if (m_bpp < bpp)
        return false;
    const QImage rgb = m_pixels.convertToFormat(QImage::Format_RGB32);
    QVector<QRgb> target = palette && !palette->isEmpty() ? palette->mid(0, 1 << bpp) : QVector<QRgb>();
    if (target.isEmpty())
        target = ExactPalette(rgb, 1 << bpp);
    const bool exact = !target.isEmpty();
    // IsGrayScale is false above 8 bits, so a 24-bit picture going to 4 or 8 bits gets the colour
    // palette here even if it looks grey.
    if (!exact)
        target = DefaultPalette(bpp, IsGrayScale());
    QImage out(rgb.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return false;
    out.setColorTable(target);
    out.setDotsPerMeterX(rgb.dotsPerMeterX());
    out.setDotsPerMeterY(rgb.dotsPerMeterY());
    const int w = rgb.width();
    const bool diffuse = errorDiffusion && !exact;
    // Floyd-Steinberg: errors of this row and the next, per channel, with one pixel of margin.
    std::vector<int> errors(diffuse ? size_t(w + 2) * 6 : 0, 0);
    // With plain black and white the decision is made on brightness, split at 128: pure red has
    // luminance 76 and turns black, pure green has 149 and turns white.
    const bool byLuminance = bpp == 1 && !exact && target.size() == 2 && target[0] == qRgb(0, 0, 0);
    const QRgb* colours = target.constData();
    for (int y = 0; y < rgb.height(); ++y) {
        if (Escaped())
            return false;
        const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        // The buffer has two halves that swap roles: even rows read the first and write the
        // second, odd rows the other way round. What one row leaves in next is thus current for
        // the row below. Only next is cleared, as current still holds the errors to be used.
        int* current = diffuse ? errors.data() + ((y & 1) ? size_t(w + 2) * 3 : 0) : nullptr;
        int* next = diffuse ? errors.data() + ((y & 1) ? 0 : size_t(w + 2) * 3) : nullptr;
        if (diffuse)
            std::fill(next, next + size_t(w + 2) * 3, 0);
        // The error the previous pixel passes to this one, kept here rather than in current, which no
        // later pixel reads: a store and a load fewer on the chain from pixel to pixel.
        int ahead[3] = {0, 0, 0};
        for (int x = 0; x < w; ++x) {
            int r = qRed(src[x]), g = qGreen(src[x]), b = qBlue(src[x]);
            if (diffuse) {
                // Errors are stored as sixteenths and divided only here, after those from the row
                // above and from the left are added, which loses less to rounding. Clamping keeps
                // the value a valid channel.
                r = std::clamp(r + (current[(x + 1) * 3] + ahead[0]) / 16, 0, 255);
                g = std::clamp(g + (current[(x + 1) * 3 + 1] + ahead[1]) / 16, 0, 255);
                b = std::clamp(b + (current[(x + 1) * 3 + 2] + ahead[2]) / 16, 0, 255);
            }
            int index;
            if (byLuminance)
                index = Luminance(qRgb(r, g, b)) >= 128 ? 1 : 0;
            else
                index = NearestIndex(target, r, g, b);
            dst[x] = uchar(index);
            if (diffuse) {
                const QRgb chosen = colours[index];
                const int er[3] = {r - qRed(chosen), g - qGreen(chosen), b - qBlue(chosen)};
                for (int c = 0; c < 3; ++c) {
                    // An error of 32 passes on 7/16 = 14 to the right, 3/16 = 6 below left, 5/16 =
                    // 10 below and 1/16 = 2 below right, 32 in all. Slot x + 1 belongs to pixel x,
                    // so x = 0 and x = w - 1 can write to their outer neighbours without a test.
                    ahead[c] = er[c] * 7;
                    next[x * 3 + c] += er[c] * 3;
                    next[(x + 1) * 3 + c] += er[c] * 5;
                    next[(x + 2) * 3 + c] += er[c];
                }
            }
        }
    }
    m_pixels = out;
    m_bpp = bpp;
    if (m_transIndex >= target.size())
        m_transIndex = -1;
    return true;
}

bool CxImage::IncreaseBpp(int bpp) {
    if (!IsValid() || bpp < m_bpp)
        return false;
    if (bpp == m_bpp)
        return true;
    if (bpp <= 8) {
        m_bpp = bpp; // the palette may now grow; the pixels stay
        return true;
    }
    if (bpp != 24 && bpp != 32)
        return false;
    // ToQImage gives the transparent palette entry alpha 0, and ARGB32 preserves it. After that
    // the index has no meaning and is cleared.
    m_pixels = ToQImage().convertToFormat(m_transIndex >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    m_bpp = 24;
    m_transIndex = -1;
    return !m_pixels.isNull();
}

// A picture whose palette is already grey is left alone, including its depth. Anything else
// becomes 8 bits with 256 greys, and a transparent index or alpha channel is lost on the way.
bool CxImage::GrayScale() {
    if (!IsValid())
        return false;
    if (m_bpp <= 8 && IsGrayScale())
        return true;
    QImage grey(m_pixels.size(), QImage::Format_Indexed8);
    if (grey.isNull())
        return false;
    grey.setColorTable(GrayPalette(256));
    grey.setDotsPerMeterX(m_pixels.dotsPerMeterX());
    grey.setDotsPerMeterY(m_pixels.dotsPerMeterY());
    const QImage rgb = m_pixels.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* dst = grey.scanLine(y);
        // The luminance can be stored directly as the index, since entry i of the 256-step palette
        // is grey i.
        for (int x = 0; x < rgb.width(); ++x)
            dst[x] = uchar(Luminance(src[x]));
    }
    m_pixels = grey;
    m_bpp = 8;
    m_transIndex = -1;
    return true;
}

bool CxImage::Mirror(bool mirrorSelection, bool mirrorAlpha) {
    Q_UNUSED(mirrorAlpha); // alpha travels inside the pixels
    if (!IsValid())
        return false;
    m_pixels = m_pixels.mirrored(true, false);
    if (mirrorSelection && SelectionIsValid()) {
        m_selection = m_selection.mirrored(true, false);
        const int w = GetWidth();
        // The box excludes its right edge, so the edges swap as w - right and w - left: in a
        // picture 100 wide, 10..30 becomes 70..90. The mask itself has just been mirrored in the
        // same way.
        m_selectionBox = {w - m_selectionBox.right, m_selectionBox.top, w - m_selectionBox.left,
                          m_selectionBox.bottom};
    }
    return !m_pixels.isNull();
}

bool CxImage::Flip(bool flipSelection, bool flipAlpha) {
    Q_UNUSED(flipAlpha);
    if (!IsValid())
        return false;
    m_pixels = m_pixels.mirrored(false, true);
    if (flipSelection && SelectionIsValid()) {
        m_selection = m_selection.mirrored(false, true);
        const int h = GetHeight();
        // The vertical counterpart: top and bottom trade places, each measured from the height.
        m_selectionBox = {m_selectionBox.left, h - m_selectionBox.bottom, m_selectionBox.right,
                          h - m_selectionBox.top};
    }
    return !m_pixels.isNull();
}

bool CxImage::Transformed(const QTransform& t, CxImage* out) {
    if (!IsValid())
        return false;
    QImage pixels = m_pixels.transformed(t);
    if (pixels.isNull()) {
        SetLastError(QStringLiteral("Not enough memory to turn the picture."));
        return false;
    }
    // QImage::transformed may return another format. Converting back, with the original colour
    // table, keeps the pixels in the layout that m_bpp and m_transIndex describe.
    if (pixels.format() != m_pixels.format())
        pixels = pixels.convertToFormat(m_pixels.format(), m_pixels.colorTable());
    QImage selection = SelectionIsValid() ? m_selection.transformed(t) : QImage();
    CxImage* target = out ? out : this;
    // Called after the new pixels exist, so the target is untouched if memory ran out. Only the
    // facts and settings matter here; the blank pixels are replaced in the next step, which also
    // brings back any alpha.
    if (out)
        out->Copy(*this, false, false, false);
    target->m_pixels = pixels;
    target->m_selection = selection;
    target->m_selectionBox = QBRect();
    if (!selection.isNull()) {
        const QRect box = t.mapRect(m_selectionBox.ToQRect());
        const QRect whole = t.mapRect(QRect(0, 0, GetWidth(), GetHeight()));
        target->m_selectionBox = QBRect::FromQRect(box.translated(-whole.topLeft()));
    }
    return true;
}

bool CxImage::RotateLeft(CxImage* out) {
    // Qt's y axis points down, so a positive angle turns clockwise and a left turn is negative. A
    // 300 x 200 picture becomes 200 x 300.
    return Transformed(QTransform().rotate(-90), out);
}

bool CxImage::RotateRight(CxImage* out) {
    return Transformed(QTransform().rotate(90), out);
}

bool CxImage::Rotate180(CxImage* out) {
    return Transformed(QTransform().rotate(180), out);
}

// Mode 1 takes the nearest pixel and keeps the palette, mode 2 goes to Resample2 with bilinear
// interpolation, and other values use Qt's smooth scaling.
bool CxImage::Resample(int newWidth, int newHeight, int mode, CxImage* out) {
    if (!IsValid() || newWidth <= 0 || newHeight <= 0 || qint64(newWidth) * newHeight > kMaxImagePixels)
        return false;
    if (Escaped())
        return false;
    if (mode == 2)
        return Resample2(newWidth, newHeight, IM_BILINEAR, OM_REPEAT, out, true);
    QImage source = m_pixels;
    int bpp = m_bpp;
    if (mode != 1 && m_bpp <= 8) {
        // Smooth scaling mixes neighbouring colours into ones the palette lacks, so the picture is
        // expanded first. The transparent index has to become real alpha in this step, because it
        // is dropped once the result has 24 bits.
        source = ToQImage().convertToFormat(m_transIndex >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        bpp = 24;
    }
    QImage scaled = source.scaled(newWidth, newHeight, Qt::IgnoreAspectRatio,
                                  mode == 1 ? Qt::FastTransformation : Qt::SmoothTransformation);
    if (scaled.isNull())
        return false;
    // Scaling may hand back a different format, for example a premultiplied one, which the pixel
    // methods here do not expect.
    if (scaled.format() != source.format())
        scaled = scaled.convertToFormat(source.format(), source.colorTable());
    CxImage* target = out ? out : this;
    if (out)
        out->Copy(*this, false, false, false);
    target->m_pixels = scaled;
    target->m_bpp = bpp;
    if (bpp > 8)
        target->m_transIndex = -1;
    // The mask has one byte per pixel of the old size and would not fit the new one, so the
    // selection is dropped.
    target->m_selection = QImage();
    target->m_selectionBox = QBRect();
    return true;
}

// Shrinks by averaging; a target larger than the picture in either direction is refused. Palette
// pictures are expanded to colour first, and a fully grey one without a transparent index is
// brought back to 8-bit grey at the end.
bool CxImage::QIShrink(int newWidth, int newHeight, CxImage* out, bool changeBpp) {
    Q_UNUSED(changeBpp);
    if (!IsValid() || newWidth <= 0 || newHeight <= 0 || newWidth > GetWidth() || newHeight > GetHeight())
        return false;
    const bool grey = m_bpp <= 8 && IsGrayScale() && m_transIndex < 0;
    const bool alpha = AlphaIsValid() || (m_bpp <= 8 && (m_transIndex >= 0 || AlphaPaletteIsValid()));
    // From here on the source has 32 bits per pixel, so the loops can read QRgb without
    // distinguishing formats.
    const QImage source =
        m_bpp <= 8 ? ToQImage().convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32)
                   : m_pixels;
    QImage result(newWidth, newHeight, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull())
        return false;
    const int sw = source.width(), sh = source.height();
    // Area averaging: each target pixel is the mean of the source pixels whose centres fall in it.
    std::vector<int> x0(size_t(newWidth) + 1);
    // Precomputed column borders: from 10 to 4 pixels they are 0, 2, 5, 7, 10. Each target column
    // ends where the next begins, so no source pixel is skipped or counted twice. As the width
    // does not grow, each column covers at least one pixel and the divisor below cannot be 0.
    for (int x = 0; x <= newWidth; ++x)
        x0[size_t(x)] = int(qint64(x) * sw / newWidth);
    const bool done = pixel::ForRows(*this, newHeight, qint64(sw) * sh, [&](int y) {
        // Rows may be handled by several threads, so each thread keeps its own sums and reuses the
        // memory from row to row. assign resets them, since a target row starts from zero. Each
        // call writes only row y of the result.
        thread_local std::vector<quint32> sums;
        sums.assign(size_t(newWidth) * 4, 0u);
        const int ya = int(qint64(y) * sh / newHeight), yb = int(qint64(y + 1) * sh / newHeight);
        for (int sy = ya; sy < yb; ++sy) {
            const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
            for (int x = 0; x < newWidth; ++x) {
                quint32* s = &sums[size_t(x) * 4];
                for (int sx = x0[size_t(x)]; sx < x0[size_t(x) + 1]; ++sx) {
                    const QRgb c = line[sx];
                    s[0] += (c >> 16) & 0xff;
                    s[1] += (c >> 8) & 0xff;
                    s[2] += c & 0xff;
                    s[3] += c >> 24;
                }
            }
        }
        QRgb* dst = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < newWidth; ++x) {
            const quint32 n = quint32(yb - ya) * quint32(x0[size_t(x) + 1] - x0[size_t(x)]);
            const quint32* s = &sums[size_t(x) * 4];
            // Adding half the count rounds to nearest instead of down: a sum of 10 over 4 pixels
            // gives (10 + 2) / 4 = 3.
            dst[x] = qRgba(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n),
                           int((s[3] + n / 2) / n));
        }
        // One thread reports, once per 64 rows at most, so the progress sink is not called from
        // several threads at once.
        if ((y & 63) == 0 && omp_get_thread_num() == 0)
            SetProgress(long(y) * 100 / newHeight);
    });
    // A stopped run leaves both this picture and the target unchanged, as the result is stored
    // only below.
    if (!done)
        return false;
    CxImage* target = out ? out : this;
    if (out)
        out->Copy(*this, false, false, false);
    target->m_pixels = result;
    target->m_bpp = 24;
    target->m_transIndex = -1;
    target->m_selection = QImage();
    target->m_selectionBox = QBRect();
    if (grey)
        target->GrayScale();
    return true;
}

// The rectangle is first cut to the picture: in one 100 wide, 90..120 yields a strip 10 wide. One
// that misses the picture altogether is refused.
bool CxImage::Crop(const QBRect& rect, CxImage* out) {
    if (!IsValid())
        return false;
    const QRect area = rect.ToQRect().intersected(QRect(0, 0, GetWidth(), GetHeight()));
    if (area.isEmpty())
        return false;
    QImage pixels = m_pixels.copy(area);
    QImage selection = SelectionIsValid() ? m_selection.copy(area) : QImage();
    CxImage* target = out ? out : this;
    if (out)
        out->Copy(*this, false, false, false);
    target->m_pixels = pixels;
    target->m_selection = selection;
    // The box is an outer bound of the selection. It is set to the whole cropped area rather than
    // worked out again from the mask.
    target->m_selectionBox = selection.isNull() ? QBRect() : QBRect(0, 0, area.width(), area.height());
    return !pixels.isNull();
}

// Scales the picture to fill the rectangle, applying transparency through ToQImage. Returns 1 when
// drawn and 0 when there was nothing to draw.
long CxImage::Draw2(QPainter* painter, const QBRect& rect) const {
    if (!painter || !IsValid() || rect.IsRectEmpty())
        return 0;
    painter->drawImage(rect.ToQRect(), ToQImage());
    return 1;
}

// Starts an empty mask of the picture's size, one byte per pixel with 0 for not selected, and
// replaces any earlier one. The empty box goes with it.
bool CxImage::SelectionCreate() {
    if (!IsValid())
        return false;
    m_selection = QImage(m_pixels.size(), QImage::Format_Grayscale8);
    if (m_selection.isNull())
        return false;
    m_selection.fill(0);
    m_selectionBox = QBRect();
    return true;
}

bool CxImage::SelectionDelete() {
    m_selection = QImage();
    m_selectionBox = QBRect();
    return true;
}

// Gives the whole mask one level. Level 0 leaves a mask with nothing selected, which differs from
// SelectionDelete: without a mask, SelectionIsInside accepts the whole picture.
bool CxImage::SelectionClear(quint8 level) {
    if (!SelectionIsValid())
        return false;
    m_selection.fill(uint(level));
    m_selectionBox = level ? QBRect(0, 0, GetWidth(), GetHeight()) : QBRect();
    return true;
}

// Creates the mask on first use. The level overwrites what was there rather than adding to it, and
// corners given in the wrong order are put right by normalized().
bool CxImage::SelectionAddRect(const QBRect& rect, quint8 level) {
    if (!SelectionIsValid() && !SelectionCreate())
        return false;
    const QRect area = rect.ToQRect().normalized().intersected(QRect(0, 0, GetWidth(), GetHeight()));
    if (area.isEmpty())
        return false;
    // QRect::bottom() is the last row inside the area, hence the <=, while the box kept in
    // m_selectionBox excludes its right and bottom edges.
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memset(m_selection.scanLine(y) + area.left(), level, size_t(area.width()));
    const QBRect added = QBRect::FromQRect(area);
    if (m_selectionBox.IsRectEmpty())
        m_selectionBox = added;
    else
        m_selectionBox = {qMin(m_selectionBox.left, added.left), qMin(m_selectionBox.top, added.top),
                          qMax(m_selectionBox.right, added.right), qMax(m_selectionBox.bottom, added.bottom)};
    return true;
}

bool CxImage::SelectionIsInside(int x, int y) const {
    if (!IsValid() || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return false;
    return !SelectionIsValid() || m_selection.constScanLine(y)[x] != 0;
}

// Gives the picture a real alpha channel, leaving an existing one alone. A palette picture becomes
// 24-bit, with its transparent index turned into alpha 0; a colour picture starts fully opaque.
bool CxImage::AlphaCreate() {
    if (!IsValid())
        return false;
    if (AlphaIsValid())
        return true;
    if (m_bpp <= 8) {
        m_pixels = ToQImage().convertToFormat(QImage::Format_ARGB32);
        m_bpp = 24;
        m_transIndex = -1;
    } else {
        m_pixels = m_pixels.convertToFormat(QImage::Format_ARGB32);
    }
    return !m_pixels.isNull();
}

void CxImage::AlphaDelete() {
    if (AlphaIsValid())
        m_pixels = m_pixels.convertToFormat(QImage::Format_RGB32);
}

// Sets one level for the whole picture and does nothing without an alpha channel, so AlphaCreate
// has to come first.
void CxImage::AlphaSet(quint8 level) {
    if (!AlphaIsValid())
        return;
    for (int y = 0; y < m_pixels.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(m_pixels.scanLine(y));
        for (int x = 0; x < m_pixels.width(); ++x)
            line[x] = (line[x] & 0x00ffffffu) | (QRgb(level) << 24);
    }
}

// Without an alpha channel, or outside the picture, the answer is 255, fully opaque.
quint8 CxImage::AlphaGet(int x, int y) const {
    if (!AlphaIsValid() || !m_pixels.valid(x, y))
        return 255;
    return quint8(qAlpha(reinterpret_cast<const QRgb*>(m_pixels.constScanLine(y))[x]));
}

void CxImage::AlphaSet(int x, int y, quint8 level) {
    if (!AlphaIsValid() || !m_pixels.valid(x, y))
        return;
    QRgb& p = reinterpret_cast<QRgb*>(m_pixels.scanLine(y))[x];
    p = (p & 0x00ffffffu) | (QRgb(level) << 24);
}

// Looks for transparency inside the palette entries themselves, which is separate from
// m_transIndex; a picture can have either one without the other.
bool CxImage::AlphaPaletteIsValid() const {
    if (!IsValid() || m_bpp > 8)
        return false;
    const QVector<QRgb> palette = m_pixels.colorTable();
    return std::any_of(palette.cbegin(), palette.cend(), [](QRgb c) { return qAlpha(c) != 255; });
}

// Stores one option value per format, and type 0 means the picture's current format. The range
// test protects the array and also refuses a picture whose own type is still 0.
bool CxImage::SetCodecOption(quint32 option, int imageType) {
    if (imageType == CXIMAGE_FORMAT_UNKNOWN)
        imageType = m_type;
    if (imageType <= 0 || imageType >= CMAX_IMAGE_FORMATS)
        return false;
    m_codecOptions[size_t(imageType)] = option;
    return true;
}

quint32 CxImage::GetCodecOption(int imageType) const {
    if (imageType == CXIMAGE_FORMAT_UNKNOWN)
        imageType = m_type;
    // An unusable type reads as 0, the same value as an option set to 0.
    if (imageType <= 0 || imageType >= CMAX_IMAGE_FORMATS)
        return 0;
    return m_codecOptions[size_t(imageType)];
}

// The value is kept even without a sink, so it can be polled as well as pushed.
void CxImage::SetProgress(long value) {
    m_progress = value;
    if (m_progressSink)
        m_progressSink->SetProgress(value);
}
