// A picture file's cheapest thumbnail that fits a box: its EXIF thumbnail, a reduced JPEG decode
// (the fitted fast decode, else the TurboJPEG decode at 1/8, 1/4 or 1/2), else the whole picture,
// turned upright and shrunk.
#include "Quorbel/image/ImageThumbnails.h"

#include <QFile>

#include <atomic>
#include <memory>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ExifInfo.h"
#include "Quorbel/image/ImageFiles.h"
#include "platform/image/CxImage.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PictureFile.h"

namespace {

std::atomic<bool> g_fastDecodeFails{false};

// The EXIF block sits in the first segments of the file; a camera's is under 64 KiB.
constexpr qint64 kExifHeadBytes = 192 * 1024;
bool IsQuarterTurn(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// Decodes the file fitted to the thumbnail's box (the smaller rendition that the format holds,
// else the whole picture) into a listed decoder, which leaves the list before it is deleted, so a
// stop never escapes a picture that is gone. full receives the whole picture's size.
CxImage* DecodeFittedListed(CItemFile* item, int formatId, int w, int h, ThumbnailWork& worker, QSize& full) {
    auto decoder = std::make_unique<CxImage>(formatId);
    worker.AddWorkImage(decoder.get());
    if (worker.Cancelled())
        decoder->SetEscape(1);
    bool ok = false;
    int fullWidth = 0, fullHeight = 0;
    try {
        ok = decoder->LoadFitted(item->GetTargetPath(), formatId, w, h, &fullWidth, &fullHeight) &&
             decoder->IsValid();
        full = QSize(fullWidth, fullHeight);
    } catch (const std::exception&) {
        ok = false;
    }
    worker.RemoveWorkImage(decoder.get());
    return ok ? decoder.release() : nullptr;
}

QByteArray ReadHead(const QString& path, qint64 bytes) {
    QFile file;
    QString error;
    if (!OpenPictureFile(path, file, error))
        return QByteArray();
    return file.read(bytes);
}

} // namespace

namespace ImageThumbnails {

void SetFastDecodeFailsForTest(bool fails) {
    g_fastDecodeFails.store(fails);
}

CxImage* MakeImageThumbnail(CItemFile* item, int w, int h, bool shrink, ThumbnailWork& work) {
    const int formatId = item->GetImageType();
    if (formatId == CXIMAGE_FORMAT_UNKNOWN)
        return nullptr;
    std::unique_ptr<CxImage> picture;
    if (formatId == CXIMAGE_FORMAT_JPG) {
        for (auto make : {&MakeExifThumbnail, &MakeJpegThumbnailFast, &MakeJpegThumbnailScaled}) {
            picture.reset(make(item, w, h, work));
            if (work.Cancelled())
                return nullptr;
            if (picture)
                break;
        }
    }
    if (!picture) {
        QSize full;
        picture.reset(DecodeFittedListed(item, formatId, w, h, work, full));
        if (!picture || work.Cancelled())
            return nullptr;
        ApplyExifOrientation(picture.get(), item->GetOrientation());
        item->SetImageInfoFromImage(picture.get());
        item->SetSizeOriented(quint32(full.width()), quint32(full.height()));
    }
    if (shrink)
        ShrinkThumbnail(picture.get(), w, h, work);
    return picture.release();
}

CxImage* MakeExifThumbnail(CItemFile* item, int w, int h, ThumbnailWork& work) {
    const ExifInfo* record = item->ReadExif();
    if (!record || !record->isExif)
        return nullptr;
    item->SetOrientation(record->orientation);
    item->SetImageInfoFromExif(record);
    item->SetMetadataFlags(item->ComputeMetadataFlags());
    const ExifData* data = item->GetExifInfo();
    QByteArray embedded;
    if (!data || !data->HasThumbnail() ||
        !JpegCodec::ReadExifThumbnail(ReadHead(item->GetTargetPath(), kExifHeadBytes), embedded))
        return nullptr;
    QSize size;
    ImageCodecInfo info;
    QString error;
    if (!JpegCodec::ReadHeader(embedded, size, info, error))
        return nullptr;
    if (IsQuarterTurn(item->GetOrientation()))
        size.transpose();
    if (w > size.width() && h > size.height())
        return nullptr;
    auto picture = std::make_unique<CxImage>(CXIMAGE_FORMAT_JPG);
    if (!picture->Decode(embedded, CXIMAGE_FORMAT_JPG) || !picture->IsValid())
        return nullptr;
    item->SetBpp(quint16(picture->GetBpp()));
    if (item->GetXDpi() == 0 || item->GetYDpi() == 0) {
        item->SetXDpi(picture->GetXDPI());
        item->SetYDpi(picture->GetYDPI());
    }
    ApplyExifOrientation(picture.get(), item->GetOrientation());
    // Used when it covers the box in one dimension at least.
    if (w > picture->GetWidth() && h > picture->GetHeight())
        return nullptr;
    return picture.release();
}

CxImage* MakeJpegThumbnailFast(CItemFile* item, int w, int h, ThumbnailWork& work) {
    if (g_fastDecodeFails.load())
        return nullptr;
    // One decode picture per thread, reused for every file: the reduced decodes of one folder
    // mostly share a size, so the pass allocates their pixels once.
    thread_local CxImage fill;
    fill.SetEscape(0);
    work.AddWorkImage(&fill);
    if (work.Cancelled())
        fill.SetEscape(1);
    int fullWidth = 0, fullHeight = 0;
    CxImage* decoded = LoadJpegFittedFast(item->GetTargetPath(), w, h, &fullWidth, &fullHeight, &fill);
    work.RemoveWorkImage(&fill);
    if (!decoded || work.Cancelled())
        return nullptr;
    // The result leaves the reused picture: shrunk to the box now, the shrink after it keeps it.
    std::unique_ptr<CxImage> picture = ShrinkImageToFit(decoded, w, h);
    if (!picture)
        return nullptr;
    item->SetWidth(quint32(fullWidth));
    item->SetHeight(quint32(fullHeight));
    item->SetBpp(quint16(decoded->GetBpp()));
    item->ClearDimensionText();
    item->ClearDimensionTextShort();
    item->SetXDpi(decoded->GetXDPI());
    item->SetYDpi(decoded->GetYDPI());
    item->SetFrameCount(1);
    return picture.release();
}

CxImage* MakeJpegThumbnailScaled(CItemFile* item, int w, int h, ThumbnailWork& work) {
    if (w <= 0 || h <= 0)
        return nullptr;
    QByteArray data;
    QString error;
    if (!ReadPictureFile(item->GetTargetPath(), CXIMAGE_FORMAT_JPG, data, error))
        return nullptr;
    QSize full;
    ImageCodecInfo info;
    if (!JpegCodec::ReadHeader(data, full, info, error))
        return nullptr;
    const int r = qMax(full.width() / w, full.height() / h);
    const int reduction = r >= 8 ? 8 : r >= 4 ? 4 : r >= 2 ? 2 : 1;
    QImage pixels;
    QSize stored;
    if (work.Cancelled() || !JpegCodec::Decode(data, reduction, false, pixels, info, stored, error))
        return nullptr;
    auto picture = std::make_unique<CxImage>(CXIMAGE_FORMAT_JPG);
    if (!picture->SetDecoded(std::move(pixels), info, CXIMAGE_FORMAT_JPG))
        return nullptr;
    ApplyExifOrientation(picture.get(), item->GetOrientation());
    item->SetSizeOriented(quint32(full.width()), quint32(full.height()));
    item->SetBpp(quint16(picture->GetBpp()));
    item->ClearDimensionText();
    item->ClearDimensionTextShort();
    item->SetXDpi(picture->GetXDPI());
    item->SetYDpi(picture->GetYDPI());
    item->SetFrameCount(1);
    return picture.release();
}

void ShrinkThumbnail(CxImage* picture, int w, int h, ThumbnailWork& work) {
    if (!picture || !picture->IsValid() || w <= 0 || h <= 0)
        return;
    const int pw = picture->GetWidth(), ph = picture->GetHeight();
    const double rx = double(w) / pw, ry = double(h) / ph;
    const int width = qMax(1, ry <= rx ? int(pw * ry) : w);
    const int height = qMax(1, ry <= rx ? h : int(ph * rx));
    // Never enlarged: a picture smaller than the box on both sides keeps its size.
    if (width > pw || height > ph || (width == pw && height == ph))
        return;
    work.AddWorkImage(picture);
    picture->QIShrink(width, height);
    work.RemoveWorkImage(picture);
}

} // namespace ImageThumbnails
