/*
 * Loads pictures whole or reduced, saves and converts them, and turns them upright or by a
 * transform code. The extension of the given path, not the content, decides which format is read
 * or written, and a link is followed to its target while keeping its own name's format. Saving
 * with options first sets the codec options, then reduces colours the format cannot hold, usually
 * on a copy, then encodes in memory and replaces the file. The order matters for TIFF, where the
 * compression option decides whether a reduction is needed. Decoder and encoder exceptions are
 * turned into null or false in several of these functions, but not in all.
 */
#include "Quorbel/image/ImageFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include "QBUtils/Settings.h"
#include "platform/image/CxExifInfo.h"
#include "platform/image/CxImageJPG.h"
#include "platform/image/PictureFile.h"
#include "platform/image/SafeFileWrite.h"

namespace {

// The file a path names: a symbolic link gives its target. Empty when nothing is there.
QString ExistingTarget(const QString& path) {
    // For a link, exists() answers for the file it points to, so a broken link counts as nothing
    // there.
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    return info.isSymLink() ? info.symLinkTarget() : path;
}

// The file a path names and the format id of the path's own name, as the list shows it (a link
// keeps its name's format, whatever its target is called); 0 when nothing is there.
int TargetFormat(const QString& path, QString& target) {
    target = ExistingTarget(path);
    // An unknown extension gives the same answer as a missing file, so callers need only one test
    // before loading.
    return target.isEmpty() ? CXIMAGE_FORMAT_UNKNOWN : ImageTypeFromPath(path);
}

// Either pointer may be null when the caller does not want that side.
void SetFullSize(int* fullWidth, int* fullHeight, int width, int height) {
    if (fullWidth)
        *fullWidth = width;
    if (fullHeight)
        *fullHeight = height;
}

std::unique_ptr<CxImage> LoadWhole(const QString& path, int formatId) {
    // A load can fail in two ways, by an exception or by leaving a picture that is not valid. Both
    // become null here, so callers test only the pointer.
    try {
        auto image = std::make_unique<CxImage>(path, formatId);
        if (!image->IsValid())
            return nullptr;
        return image;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The reduced JPEG loaders' common end: turn upright and describe the full size as shown.
template <typename Image> Image Upright(Image image, int* fullWidth, int* fullHeight) {
    // Image is either a unique_ptr or a plain pointer. Both can be tested this way, and &*image
    // below gives a plain pointer from either.
    if (!image)
        return image;
    const int orientation = image->GetOrientation();
    if (orientation > 1) {
        ApplyExifOrientation(&*image, orientation);
        // Orientations 5 to 8 include a quarter turn, so a file stored as 4000x3000 is reported as
        // 3000x4000. The swap needs both sides: with one pointer null, the other keeps the stored
        // value.
        if (orientation >= 5 && orientation <= 8 && fullWidth && fullHeight)
            std::swap(*fullWidth, *fullHeight);
    }
    return image;
}

bool IsJpegPath(const QString& path) {
    return ImageTypeFromPath(path) == CXIMAGE_FORMAT_JPG;
}

// A picture as the format needs it: the picture itself when nothing is lost, else a reduced copy
// held by `copy`, so the caller's picture keeps its colours.
const CxImage* ReducedForFormat(int formatId, CxImage* image, std::unique_ptr<CxImage>& copy) {
    if (!NeedsColorReduction(formatId, image))
        return image;
    // The result points into this copy, so the caller must keep it alive until the picture is
    // written.
    copy = std::make_unique<CxImage>(*image);
    if (!ReduceColorsForFormat(formatId, copy.get())) {
        // Callers look for the reason on their own picture, so the copy's message is carried over.
        image->SetLastError(copy->GetLastError());
        return nullptr;
    }
    return copy.get();
}

bool SaveReduced(CxImage* image, const QString& path, int formatId) {
    std::unique_ptr<CxImage> copy;
    const CxImage* toWrite = ReducedForFormat(formatId, image, copy);
    if (!toWrite)
        return false;
    if (toWrite->Save(path, formatId))
        return true;
    // Without a copy the save ran on the caller's picture itself, and its message is already
    // there.
    if (copy)
        image->SetLastError(copy->GetLastError());
    return false;
}

// Writes pages 1.. of a multi-page TIFF beside target, as "<stem>-<page>.<extension>" (page 0 is
// already written), with the options when given. A page that cannot be read or written does not stop
// the others; the answer is then false and error tells which pages were written and why the others
// were not.
bool ConvertLaterPages(const QString& target, const QString& source, int targetId, int pages,
                       const ImageSaveOptions* options, QString* error) {
    // Target scan.png gives scan-1.png for page 1. File names count from 0 while the message
    // counts from 1, so a failure of scan-1.png is reported as page 2.
    const QString stem = StripExtension(target);
    const QString extension = QFileInfo(target).suffix();
    QStringList written{QStringLiteral("1")};
    QStringList failed;
    QString reason;
    for (int page = 1; page < pages; ++page) {
        CxImage next;
        // The page has to be chosen before Load, which reads the frame set here.
        next.SetFrame(page);
        bool saved = next.Load(source, CXIMAGE_FORMAT_TIF) && next.IsValid();
        if (saved) {
            // Every page is a new CxImage, so options set on the first page do not reach it and
            // are applied again.
            if (options)
                ApplySaveOptions(&next, *options);
            saved =
                SaveReduced(&next, QStringLiteral("%1-%2.%3").arg(stem).arg(page).arg(extension), targetId);
        }
        (saved ? written : failed) << QString::number(page + 1);
        // Only the first failure's reason is kept, though the message lists every failed page.
        if (!saved && reason.isEmpty())
            reason = next.GetLastError();
    }
    if (failed.isEmpty())
        return true;
    if (error) {
        *error = QStringLiteral("Pages written: %1 of %2; not written: %3 (%4).")
                     .arg(written.join(QStringLiteral(", ")))
                     .arg(pages)
                     .arg(failed.join(QStringLiteral(", ")), reason);
    }
    return false;
}

} // namespace

// The suffix QFileInfo gives (after the last dot of the last component), found without making
// one: the film strip asks this of every item of a folder each time it is filled.
int ImageTypeFromPath(const QString& path) {
    // A dot before the last slash belongs to a folder: "a.b/name" has no extension. Without a
    // slash the second search gives -1, so any dot counts.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return CXIMAGE_FORMAT_UNKNOWN;
    return CxImage::GetTypeIdFromName(path.mid(dot + 1));
}

// Judged by the name alone; the file need not exist.
bool IsBasicImageFormat(const QString& path) {
    switch (ImageTypeFromPath(path)) {
    case CXIMAGE_FORMAT_BMP:
    case CXIMAGE_FORMAT_GIF:
    case CXIMAGE_FORMAT_JPG:
    case CXIMAGE_FORMAT_PNG:
    case CXIMAGE_FORMAT_TIF:
        return true;
    default:
        return false;
    }
}

QString StripExtension(const QString& name) {
    // A dot in a folder name is no extension: look in the last component only.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    // With neither slash nor dot both are -1 and the name returns whole. A name that starts with
    // its only dot becomes empty.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? name.left(dot) : name;
}

std::unique_ptr<CxImage> LoadImageFile(const QString& path) {
    QString target;
    const int formatId = TargetFormat(path, target);
    if (formatId == CXIMAGE_FORMAT_UNKNOWN)
        return nullptr;
    return LoadWhole(target, formatId);
}

// On a missing file or unknown extension the size outputs are left as they were; when loading
// itself fails they are set to 0.
std::unique_ptr<CxImage> LoadImageFileFitted(const QString& path, int boxWidth, int boxHeight, int* fullWidth,
                                             int* fullHeight) {
    QString target;
    const int formatId = TargetFormat(path, target);
    if (formatId == CXIMAGE_FORMAT_UNKNOWN)
        return nullptr;
    // The sizes are collected in locals so that the JPEG loader gets two real pointers even when
    // the caller passed null, since Upright swaps the sides only when it has both.
    int width = 0, height = 0;
    std::unique_ptr<CxImage> image;
    // The path is passed instead of the target because LoadJpegFitted checks the extension again,
    // and a link's target may be named differently. When the reduced decoding gives nothing, the
    // general loader below has a try.
    if (formatId == CXIMAGE_FORMAT_JPG)
        image = LoadJpegFitted(path, boxWidth, boxHeight, &width, &height);
    if (!image) {
        // Formats with a smaller rendition inside (camera files, JPEG 2000) give that; others load whole.
        image = std::make_unique<CxImage>();
        if (!image->LoadFitted(target, formatId, boxWidth, boxHeight, &width, &height)) {
            image.reset();
            width = height = 0;
        }
    }
    SetFullSize(fullWidth, fullHeight, width, height);
    return image;
}

// Only JPEG files honour the zoom. Other formats, and a JPEG the reduced loader refuses, come back
// whole, and then the full size is simply the size of the picture.
std::unique_ptr<CxImage> LoadImageFileScaled(const QString& path, double zoom, int* fullWidth,
                                             int* fullHeight) {
    QString target;
    const int formatId = TargetFormat(path, target);
    if (formatId == CXIMAGE_FORMAT_UNKNOWN)
        return nullptr;
    int width = 0, height = 0;
    std::unique_ptr<CxImage> image;
    if (formatId == CXIMAGE_FORMAT_JPG) {
        // LoadJpegScaled reports the scale it reached here; this function does not pass it on.
        double scale = 1;
        image = LoadJpegScaled(path, zoom, &scale, &width, &height);
    }
    if (!image) {
        // LoadWhole turns the picture's exceptions into null, and the two lines after it then
        // report 0 for both sides.
        image = LoadWhole(target, formatId);
        width = image ? image->GetWidth() : 0;
        height = image ? image->GetHeight() : 0;
    }
    SetFullSize(fullWidth, fullHeight, width, height);
    return image;
}

std::unique_ptr<CxImage> LoadJpegFitted(const QString& path, int boxWidth, int boxHeight, int* fullWidth,
                                        int* fullHeight) {
    if (!IsJpegPath(path))
        return nullptr;
    // The unique_ptr takes over the plain pointer from the decoder, so the picture is freed even
    // if turning it upright throws.
    std::unique_ptr<CxImage> image(CxImageJPG::LoadImageW(path, boxWidth, boxHeight, fullWidth, fullHeight));
    return Upright(std::move(image), fullWidth, fullHeight);
}

// Works like LoadJpegFitted, but sized by a zoom factor, with the scale the decoder reached
// returned as well.
std::unique_ptr<CxImage> LoadJpegScaled(const QString& path, double zoom, double* scale, int* fullWidth,
                                        int* fullHeight) {
    if (!IsJpegPath(path))
        return nullptr;
    std::unique_ptr<CxImage> image(CxImageJPG::LoadImageW(path, zoom, scale, fullWidth, fullHeight));
    return Upright(std::move(image), fullWidth, fullHeight);
}

// Returns a plain pointer and wraps nothing, so ownership, including that of fill, stays as
// LoadImage4Raw arranges it. The picture is turned upright in place, as in the unique_ptr forms.
CxImage* LoadJpegFittedFast(const QString& path, int boxWidth, int boxHeight, int* fullWidth, int* fullHeight,
                            CxImage* fill) {
    if (!IsJpegPath(path))
        return nullptr;
    return Upright(CxImageJPG::LoadImage4Raw(path, boxWidth, boxHeight, fullWidth, fullHeight, fill),
                   fullWidth, fullHeight);
}

// The zoom counterpart of LoadJpegFittedFast, with the same handling of the plain pointer.
CxImage* LoadJpegScaledFast(const QString& path, double zoom, double* scale, int* fullWidth, int* fullHeight,
                            CxImage* fill) {
    if (!IsJpegPath(path))
        return nullptr;
    return Upright(CxImageJPG::LoadImage4Raw(path, zoom, scale, fullWidth, fullHeight, fill), fullWidth,
                   fullHeight);
}

// Width and height are written only once the header has been accepted. A header with a zero side
// still writes them but answers false.
bool ReadImageSize(const QString& path, int* width, int* height) {
    QFile file;
    QString error;
    if (!OpenPictureFile(path, file, error))
        return false;
    CxImage header;
    // The extension names the reader, as it does for loading: sniffing takes TGA files for icons,
    // and a file its own reader refuses (damaged, too large) must not pass for another format.
    if (!header.CheckFormat(file, ImageTypeFromPath(path)))
        return false;
    if (width)
        *width = header.GetWidth();
    if (height)
        *height = header.GetHeight();
    return header.GetWidth() != 0 && header.GetHeight() != 0;
}

std::unique_ptr<CxImage> ShrinkImageToFit(CxImage* source, int width, int height) {
    if (!source)
        return nullptr;
    auto result = std::make_unique<CxImage>(CXIMAGE_FORMAT_JPG);
    const int sw = source->GetWidth(), sh = source->GetHeight();
    if (sw > 0 && sh > 0) {
        // The tighter side is taken from the box exactly and the other follows by the same ratio.
        // 800x400 into 200x200 has sx 0.25 and sy 0.5, so the width is 200 and the height 400 *
        // 0.25 = 100.
        const double sx = double(width) / sw, sy = double(height) / sh;
        const int tw = sy <= sx ? int(sw * sy) : width;
        const int th = sy <= sx ? height : int(sh * sx);
        if (source->QIShrink(tw, th, result.get()))
            return result;
    }
    // When the source has no size or the shrinking fails, the caller gets a full copy. The result
    // is therefore never null for a given source, but it may be larger than the box.
    result->Copy(*source, true, true, true);
    return result;
}

long DrawImageFitted(QPainter* painter, const CxImage* image, const QBRect& rect) {
    if (!painter || !image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return 0;
    const float scale = qMin(float(rect.Width()) / float(image->GetWidth()),
                             float(rect.Height()) / float(image->GetHeight()));
    int width = image->GetWidth(), height = image->GetHeight();
    // The picture is never enlarged: at a scale of 1 or more it keeps its own size and is only
    // centred.
    if (scale < 1) {
        width = int(float(width) * scale);
        height = int(float(height) * scale);
    }
    // An 800x400 picture in a 400x400 rectangle has scale 0.5 and becomes 400x200. The width fits,
    // so only the top moves down by 100 and the bottom is set 200 below it. Right and bottom are
    // worked out from the moved left and top, so they must follow them.
    QBRect target = rect;
    if (width < target.Width()) {
        target.left += (target.Width() - width) / 2;
        target.right = target.left + width;
    }
    if (height < target.Height()) {
        target.top += (target.Height() - height) / 2;
        target.bottom = target.top + height;
    }
    return image->Draw2(painter, target);
}

// Takes the values out of the settings once, so that an operation passes the same set along
// through all its steps.
ImageSaveOptions ImageSaveOptions::FromSettings() {
    ImageSaveOptions options;
    options.jpegQuality = float(theSettings.m_nJPEGQuality);
    options.jpegOptions = quint32(theSettings.m_nJPEGFlags);
    options.gifCompression = quint32(theSettings.m_nGIFCompression);
    options.pngInterlace = quint32(theSettings.m_nPNGInterlaced);
    options.tiffCompression = quint32(theSettings.m_nTIFFCompression);
    return options;
}

void ApplySaveOptions(CxImage* image) {
    ApplySaveOptions(image, ImageSaveOptions::FromSettings());
}

// All four formats get their option whichever one is written, so callers need not know the target
// format here. The options stay on the picture afterwards.
void ApplySaveOptions(CxImage* image, const ImageSaveOptions& options) {
    if (!image)
        return;
    image->SetJpegQualityF(options.jpegQuality);
    image->SetCodecOption(options.jpegOptions, CXIMAGE_FORMAT_JPG);
    image->SetCodecOption(options.tiffCompression, CXIMAGE_FORMAT_TIF);
    image->SetCodecOption(options.gifCompression, CXIMAGE_FORMAT_GIF);
    image->SetCodecOption(options.pngInterlace, CXIMAGE_FORMAT_PNG);
}

// Writes with whatever codec options the picture already carries and does not reduce colours,
// unlike the functions with options below.
bool SaveImagePlain(CxImage* image, const QString& path) {
    const int formatId = ImageTypeFromPath(path);
    if (!image || formatId == CXIMAGE_FORMAT_UNKNOWN)
        return false;
    try {
        return image->Save(path, formatId);
    } catch (const std::exception&) {
        return false;
    }
}

bool SaveImageWithOptions(const QString& path, CxImage* image) {
    return SaveImageWithOptions(path, image, ImageSaveOptions::FromSettings());
}

bool EncodeImageWithOptions(int formatId, CxImage* image, const ImageSaveOptions& options, QByteArray& out) {
    if (!image || formatId == CXIMAGE_FORMAT_UNKNOWN)
        return false;
    try {
        // TIFF compressions 3 and 4 are the two for which NeedsColorReduction asks for one bit per
        // pixel.
        const bool bilevelTiff =
            formatId == CXIMAGE_FORMAT_TIF && (options.tiffCompression == 3 || options.tiffCompression == 4);
        if (bilevelTiff) {
            // The copy takes the options and loses the colours; the caller's picture keeps both.
            CxImage copy(*image, true, true, true);
            // Must precede the reduction: ReduceColorsForFormat reads the compression from the
            // copy and would otherwise judge by an old option.
            ApplySaveOptions(&copy, options);
            if (ReduceColorsForFormat(formatId, &copy) && copy.Encode(out, formatId))
                return true;
            image->SetLastError(copy.GetLastError());
            return false;
        }
        // Here the options are set on the caller's picture and stay there; only its colours are
        // protected, by the copy that ReducedForFormat makes when one is needed.
        ApplySaveOptions(image, options);
        std::unique_ptr<CxImage> copy;
        const CxImage* toWrite = ReducedForFormat(formatId, image, copy);
        if (!toWrite)
            return false;
        if (toWrite->Encode(out, formatId))
            return true;
        if (copy)
            image->SetLastError(copy->GetLastError());
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool SaveImageWithOptions(const QString& path, CxImage* image, const ImageSaveOptions& options) {
    QByteArray encoded;
    // The old file is not touched until the encoding has succeeded. A null picture also fails
    // here, which is why the error can be set on image below without a test.
    if (!EncodeImageWithOptions(ImageTypeFromPath(path), image, options, encoded))
        return false;
    QString error;
    if (WriteFileReplacing(path, encoded, &error))
        return true;
    image->SetLastError(error);
    return false;
}

bool SaveJpegWithExif(CxImage* image, const QString& path, CxExifInfo* exif) {
    return SaveJpegWithExif(image, path, exif, ImageSaveOptions::FromSettings());
}

// The Exif object serves as the place where the new file is assembled: the picture is encoded, its
// image data is read into the object beside the kept Exif, and both are written out as one file.
bool SaveJpegWithExif(CxImage* image, const QString& path, CxExifInfo* exif,
                      const ImageSaveOptions& options) {
    if (!exif)
        return false;
    // Removes picture data left from an earlier read, which would otherwise end up beside the new
    // image data. It runs before the picture is tested, so the object changes even when the call
    // then fails.
    exif->DiscardAllButExif();
    const int formatId = ImageTypeFromPath(path);
    if (!image || formatId == CXIMAGE_FORMAT_UNKNOWN)
        return false;
    // The whole file is put together in memory and replaces the old one only when complete.
    ApplySaveOptions(image, options);
    QByteArray encoded;
    if (!image->Encode(encoded, formatId))
        return false;
    // Only the image sections are read from the fresh encoding, so the Exif already held is not
    // replaced.
    if (!exif->DecodeExif(encoded, CxExifInfo::EXIF_READ_IMAGE)) {
        exif->DiscardData();
        return false;
    }
    QByteArray whole;
    QString error;
    const bool ok = exif->EncodeExif(whole) && WriteFileReplacing(path, whole, &error);
    // The text comes from the file write alone; if EncodeExif fails, the picture's last error is
    // not changed.
    if (!error.isEmpty())
        image->SetLastError(error);
    // Drops the image data again after success and failure alike, so the object holds just its
    // Exif for the next save.
    exif->DiscardAllButExif();
    return ok;
}

// Lets code that knows the class only by a forward declaration release the object, as the delete
// must see the full class to run its destructor. Null is allowed.
void DeleteExifInfo(CxExifInfo* exif) {
    delete exif;
}

bool NeedsColorReduction(int formatId, const CxImage* image) {
    if (!image)
        return false;
    const int bpp = image->GetBpp();
    switch (formatId) {
    case CXIMAGE_FORMAT_TIF: {
        const quint32 option = image->GetCodecOption(CXIMAGE_FORMAT_TIF);
        // A depth of 0 is not counted as too deep, so a picture without pixels asks for no
        // reduction. The option is read from the picture, so ApplySaveOptions has to run before
        // this test.
        return (option == 3 || option == 4) && bpp != 0 && bpp != 1;
    }
    case CXIMAGE_FORMAT_GIF:
    case CXIMAGE_FORMAT_SKA:
        // These formats hold at most 256 colours, so 8 bits or fewer pass unchanged.
        return bpp > 8;
    case CXIMAGE_FORMAT_WBMP:
    case CXIMAGE_FORMAT_JBG:
        return bpp != 0 && bpp != 1;
    case CXIMAGE_FORMAT_PGX:
        return !image->IsGrayScale();
    default:
        return false;
    }
}

bool ReduceColorsForFormat(int formatId, CxImage* image) {
    // Nothing to reduce is a success, and so is a null picture.
    if (!image || !NeedsColorReduction(formatId, image))
        return true;
    switch (formatId) {
    case CXIMAGE_FORMAT_GIF:
    case CXIMAGE_FORMAT_SKA:
        return image->DecreaseBpp(8, true);
    case CXIMAGE_FORMAT_PGX:
        return image->GrayScale();
    default:
        // Only TIFF, WBMP and JBG arrive here, because NeedsColorReduction is false for every
        // format not named in it. All three need one bit per pixel.
        return image->DecreaseBpp(1, true);
    }
}

namespace {

// The conversion of ConvertImageFile and ConvertImageFileWithPicture: the given picture (else the
// source decoded whole) is written, with the options when given.
bool ConvertImage(const QString& target, const QString& source, CxImage* picture,
                  const ImageSaveOptions* options, QString* error) {
    const int targetId = ImageTypeFromPath(target);
    const int sourceId = ImageTypeFromPath(source);
    if (targetId == CXIMAGE_FORMAT_UNKNOWN || sourceId == CXIMAGE_FORMAT_UNKNOWN)
        return false;
    try {
        // Between equal formats the file is copied byte for byte, which loses no quality and keeps
        // every page. The given picture and the options play no part then, so changes made to the
        // picture are not written.
        if (targetId == sourceId) {
            QFile in;
            QString reason;
            if (!OpenPictureFile(source, in, reason)) {
                if (error)
                    *error = reason;
                return false;
            }
            return WriteFileReplacing(target, in.readAll(), error);
        }
        std::unique_ptr<CxImage> decoded;
        if (!picture) {
            // decoded owns the picture until the function ends; picture only points to it, so the
            // code below treats both sources alike.
            decoded = LoadImageFile(source);
            picture = decoded.get();
        }
        if (!picture)
            return false;
        // Without options the picture is written with the ones it already carries.
        if (options)
            ApplySaveOptions(picture, *options);
        if (!SaveReduced(picture, target, targetId)) {
            if (error)
                *error = picture->GetLastError();
            return false;
        }
        // Only the first page comes from picture. The later ones are read again from the source
        // file, so changes made to a given picture do not reach them.
        if (sourceId == CXIMAGE_FORMAT_TIF && picture->GetNumFrames() > 1)
            return ConvertLaterPages(target, source, targetId, picture->GetNumFrames(), options, error);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool ConvertImageFile(const QString& target, const QString& source) {
    return ConvertImageFile(target, source, ImageSaveOptions::FromSettings());
}

bool ConvertImageFile(const QString& target, const QString& source, const ImageSaveOptions& options,
                      QString* error) {
    return ConvertImage(target, source, nullptr, &options, error);
}

// Neither options nor an error text are passed, so a failure shows only as false.
bool ConvertImageFileWithPicture(const QString& target, const QString& source, CxImage* picture) {
    return ConvertImage(target, source, picture, nullptr, nullptr);
}

bool TransformImageFile(const QString& outPath, const QString& path, int code) {
    const int formatId = ImageTypeFromPath(path);
    if (formatId == CXIMAGE_FORMAT_UNKNOWN)
        return false;
    // A JPEG is rearranged without decoding and encoding it again, and an empty outPath is handed
    // on as it is. The other formats are decoded, turned and written anew.
    if (formatId == CXIMAGE_FORMAT_JPG)
        return CxImageJPG::LosslessTranforms(path, code, outPath);
    std::unique_ptr<CxImage> image = LoadImageFile(path);
    if (!image || !ApplyTransform(image.get(), code))
        return false;
    // Writing one turned page over a file of several would lose the others.
    if (outPath.isEmpty() && image->GetNumFrames() > 1) {
        image->SetLastError(QStringLiteral("A picture of several pages cannot be turned in place."));
        return false;
    }
    // An empty outPath means writing back to the source. With an outPath, a file of several pages
    // is accepted and just the loaded one is written.
    return SaveImagePlain(image.get(), outPath.isEmpty() ? path : outPath);
}

bool ApplyTransform(CxImage* image, int code) {
    if (!image)
        return false;
    switch (code) {
    case TRANSFORM_MIRROR:
        return image->Mirror();
    case TRANSFORM_FLIP:
        return image->Flip();
    case TRANSFORM_TRANSPOSE:
        // Mirroring moves x to w-1-x, and the left turn then makes the point (y, x): rows and
        // columns change places and the top-left corner stays. With a right turn instead, as in
        // the next case, the picture flips about the other diagonal. If the turn fails, the
        // picture is left mirrored.
        return image->Mirror() && image->RotateLeft();
    case TRANSFORM_TRANSVERSE:
        return image->Mirror() && image->RotateRight();
    case TRANSFORM_ROTATE_RIGHT:
        return image->RotateRight();
    case TRANSFORM_ROTATE_180:
        return image->Rotate180();
    case TRANSFORM_ROTATE_LEFT:
        return image->RotateLeft();
    default:
        return false;
    }
}

// Each value is answered with the step that undoes it: 6 needs a right turn and 8 a left one. 5
// and 7 match the transpose and transverse of ApplyTransform.
bool ApplyExifOrientation(CxImage* image, int orientation) {
    if (!image)
        return false;
    switch (orientation) {
    case 2:
        return image->Mirror();
    case 3:
        return image->Rotate180();
    case 4:
        return image->Flip();
    case 5:
        return image->Mirror() && image->RotateLeft();
    case 6:
        return image->RotateRight();
    case 7:
        return image->Mirror() && image->RotateRight();
    case 8:
        return image->RotateLeft();
    default:
        // Orientation 1 and values outside 2 to 8 mean nothing to turn and succeed, whereas
        // ApplyTransform refuses a code it does not know.
        return true;
    }
}

// The answer is in whole megabytes, not bytes. Selection and alpha count one byte per pixel each,
// and the frames are added by calling the function for each.
qint64 GetImageMemorySize(const CxImage* image) {
    if (!image)
        return 0;
    // The cast comes before the product, so the area of a very large picture does not overflow an
    // int.
    const qint64 area = qint64(image->GetWidth()) * image->GetHeight();
    qint64 bytes = image->GetSize() + qint64(sizeof(CxImage));
    if (image->SelectionIsValid())
        bytes += area;
    if (image->AlphaIsValid())
        bytes += area;
    // The shift divides by 1048576 and drops the rest. 36,000,000 bytes of pixels with 12,000,000
    // of alpha give 45. This happens for each frame on its own, so a frame under one megabyte adds
    // 0.
    qint64 megabytes = bytes >> 20;
    for (const auto& frame : image->Frames())
        megabytes += GetImageMemorySize(frame.get());
    return megabytes;
}
