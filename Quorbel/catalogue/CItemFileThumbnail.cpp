// The thumbnail of a file item, its drawing bitmap, the small picture icon and the scaled copy for
// the preview pane; and the picture facts that come from pictures and records.
//
// The thumbnail worker replaces thumbnails of items that the list may be drawing. A replacement
// of the picture the owner draws is handed to the owner (ItemOwner.h), which stores it on its own
// thread; redraws are asked for without waiting.
#include "Quorbel/catalogue/CItemFile.h"

#include <QPainter>

#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/image/ExifInfo.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "platform/image/CxImage.h"

namespace {

QPixmap* BitmapOf(const CxImage* picture) {
    return new QPixmap(QPixmap::fromImage(picture->ToQImage()));
}

// The film strip's redraw of the item at its strip position.
void NotifyFilmStrip(int stripPosition) {
    if (stripPosition == -1)
        return;
    SendNotifyToOwner(QPointer<QObject>(GetAppServices()->GetFilmStripWindow()), UM_ITEM_UPDATED,
                      WPARAM(stripPosition));
}

} // namespace

QPixmap* CItemFile::GetThumbBitmap(int listKind) {
    if (m_thumbBitmap)
        return m_thumbBitmap;
    if (m_thumbnail) {
        m_thumbBitmap = BitmapOf(m_thumbnail);
    } else {
        const QIcon icon = GetSystemIcon(listKind);
        if (!icon.isNull())
            m_thumbBitmap = new QPixmap(icon.pixmap(icon.actualSize(QSize(256, 256))));
    }
    return m_thumbBitmap;
}

CxImage* CItemFile::GetListImage() {
    return GetCurrentImage();
}

bool CItemFile::HasListImage() {
    return GetListImage() != nullptr;
}

void CItemFile::SetThumbnail(CxImage* picture, bool deleteOld) {
    if (deleteOld && picture != m_thumbnail)
        delete m_thumbnail;
    m_thumbnail = nullptr;
    delete std::exchange(m_thumbBitmap, nullptr);
    if (!picture)
        return;
    m_thumbnail = picture;
    if (IsStackItemType())
        m_thumbBitmap = BitmapOf(picture);
}

void CItemFile::HandOverThumbnail(CxImage* picture) {
    bool delivered = false;
    if (m_imageMode == 0 && m_thumbnail && AsItemOwner(m_owner))
        SendToOwner(m_owner, UM_SET_ITEM_THUMB_PTR, WPARAM(this), LPARAM(picture), &delivered);
    // Without an owner that takes it nobody draws the old thumbnail, so it is replaced here.
    if (!delivered)
        SetThumbnail(picture, true);
}

void CItemFile::PutThumbnail(CxImage* picture, bool notify) {
    HandOverThumbnail(picture);
    if (!notify || !m_thumbnail)
        return;
    if (m_imageMode == 0 && AsItemOwner(m_owner))
        SendNotifyToOwner(m_owner, UM_ITEM_UPDATED, WPARAM(m_position));
    NotifyFilmStrip(m_stripPosition);
}

void CItemFile::PutCurrentImage(CxImage* picture, bool notify) {
    bool delivered = false;
    // A picture window waits for its display picture even when it shows none yet: a failed decode
    // (null) must reach it too, or it would wait for ever.
    if ((GetCurrentImage() || m_imageMode != 0) && AsItemOwner(m_owner))
        SendToOwner(m_owner, UM_SET_ITEM_THUMB_PTR, WPARAM(this), LPARAM(picture), &delivered);
    if (!delivered)
        SetCurrentImage(picture, true);
    if (!notify)
        return;
    // A failed decode nobody was handed is still told, so that a window showing another file's
    // picture until now draws none.
    if (!picture && !delivered && AsItemOwner(m_owner)) {
        SendNotifyToOwner(m_owner, UM_ITEM_UPDATED, WPARAM(m_position));
        return;
    }
    // In a picture window the current picture is the working one, and it is the one to announce.
    if (!GetCurrentImage())
        return;
    if (AsItemOwner(m_owner))
        SendNotifyToOwner(m_owner, UM_ITEM_UPDATED, WPARAM(m_position));
    NotifyFilmStrip(m_stripPosition);
}

void CItemFile::SetCurrentImageAlias(CxImage* picture, bool deleteOld) {
    SetCurrentImage(picture, deleteOld);
}

void CItemFile::SetThumbBitmap(bool flag) {
    delete std::exchange(m_thumbBitmap, nullptr);
    if (flag && m_thumbnail)
        m_thumbBitmap = BitmapOf(m_thumbnail);
}

void CItemFile::PutThumbBitmap(bool flag, bool notify) {
    bool delivered = false;
    if (m_thumbBitmap && m_imageMode == 0 && AsItemOwner(m_owner))
        SendToOwner(m_owner, UM_SET_ITEM_THUMB_STATE, WPARAM(this), LPARAM(flag), &delivered);
    if (!delivered)
        SetThumbBitmap(flag);
    if (notify && m_thumbnail && AsItemOwner(m_owner))
        SendNotifyToOwner(m_owner, UM_ITEM_UPDATED, WPARAM(m_position));
}

void CItemFile::MakeThumbnail(const QSize& size, bool notify) {
    if (!IsImage())
        return;
    CxImage* thumbnail = nullptr;
    if (CxImage* picture = GetFullImage(); picture && picture->IsValid()) {
        thumbnail = new CxImage(*picture);
        const float ratio = qMin(float(size.width()) / float(picture->GetWidth()),
                                 float(size.height()) / float(picture->GetHeight()));
        // A side that would round to nothing keeps one pixel, so a long thin picture still gets
        // a thumbnail that fits.
        const int width = qMax(1, int(float(picture->GetWidth()) * ratio));
        const int height = qMax(1, int(float(picture->GetHeight()) * ratio));
        if (width < picture->GetWidth() || height < picture->GetHeight())
            thumbnail->QIShrink(width, height);
    }
    // The list may be drawing the old thumbnail while the worker makes the new one.
    HandOverThumbnail(thumbnail);
    if (m_thumbnail && notify)
        PostToOwner(m_owner, UM_ITEM_UPDATED, WPARAM(m_position));
}

float CItemFile::GetThumbnailScale() {
    const quint32 width = GetWidth();
    if (!m_thumbnail || width == 0)
        return 0.0f;
    return float(quint32(m_thumbnail->GetWidth())) / float(width);
}

CItemFile* CItemFile::CreateScaledCopy(double scale) {
    CItemFile* item = CreateDerivedItem(false, false);
    if (scale > 0.0 && m_thumbnail && GetThumbnailScale() >= scale) {
        const int width = int(GetWidth() * scale + 0.5);
        const int height = int(GetHeight() * scale + 0.5);
        auto* shrunk = new CxImage;
        if (m_thumbnail->QIShrink(width, height, shrunk))
            item->m_thumbnail = shrunk;
        else
            delete shrunk;
    }
    return item;
}

QIcon CItemFile::GetPictureIcon() {
    {
        QMutexLocker locker(&m_lock);
        if (!m_pictureIcon.isNull())
            return m_pictureIcon;
    }
    if (!IsImage() || !m_owner)
        return QIcon();
    CxImage* picture = GetListImage();
    if (!picture)
        picture = GetFullImage();
    if (!picture)
        return QIcon();
    QImage canvas(16, 16, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        DrawImageFitted(&painter, picture, QBRect(0, 0, 16, 16));
    }
    const QIcon icon(QPixmap::fromImage(canvas));
    SetPictureIcon(icon);
    return icon;
}

QString CItemFile::GetDimensionTextShort() {
    {
        QMutexLocker locker(&m_lock);
        if (!m_dimensionTextShort.isEmpty())
            return m_dimensionTextShort;
    }
    QString text;
    if (const CxImage* picture = m_fullImage)
        text = QStringLiteral("%1x%2x%3")
                   .arg(picture->GetWidth())
                   .arg(picture->GetHeight())
                   .arg(picture->GetBpp());
    else if (GetWidth() != 0)
        text = QStringLiteral("%1x%2x%3").arg(GetWidth()).arg(GetHeight()).arg(GetBpp());
    if (text.isEmpty())
        return text;
    QMutexLocker locker(&m_lock);
    if (m_dimensionTextShort.isEmpty())
        m_dimensionTextShort = text;
    return m_dimensionTextShort;
}

int CItemFile::ImageTypeFromExtension() {
    return ImageTypeFromPath(GetTargetPath());
}

int CItemFile::CanWriteImageType() {
    const int type = ImageTypeFromExtension();
    // The last row (all files) is no format.
    for (int row = 0; row < kImageFormatRows - 1; ++row) {
        if (ImageFormatTable[row].id == type)
            return ImageFormatTable[row].canWrite ? 1 : 0;
    }
    return 0;
}

void CItemFile::ReadThumbRow(CppSQLite3Query&) {}

void CItemFile::SetImageInfoFromImage(CxImage* picture) {
    if (!picture)
        return;
    SetWidth(quint32(picture->GetWidth()));
    SetHeight(quint32(picture->GetHeight()));
    SetBpp(quint16(picture->GetBpp()));
    SetXDpi(picture->GetXDPI());
    SetYDpi(picture->GetYDPI());
    SetFrameCount(qMax(1, picture->GetNumFrames()));
    ClearDimensionText();
    ClearDimensionTextShort();
}

void CItemFile::SetImageInfoFromRecord(const void* record) {
    if (!record)
        return;
    // The facts record: 32-bit words, of which the fourth to the ninth are the facts.
    const auto* words = static_cast<const qint32*>(record);
    SetWidth(quint32(words[3]));
    SetHeight(quint32(words[4]));
    SetBpp(quint16(words[5]));
    SetXDpi(words[6]);
    SetYDpi(words[7]);
    SetFrameCount(words[8]);
    ClearDimensionText();
    ClearDimensionTextShort();
}

void CItemFile::SetImageInfoFromExif(const ExifInfo* record) {
    if (!record)
        return;
    SetSizeOriented(quint32(record->width), quint32(record->height));
    SetXDpi(int(record->xResolution));
    SetYDpi(int(record->yResolution));
    SetFrameCount(1);
    ClearDimensionText();
    ClearDimensionTextShort();
}

void CItemFile::RefreshImageInfo() {
    SetImageInfoFromImage(GetFullImage());
}

void CItemFile::CopyImageInfo(CItemFile* other) {
    if (!other || other == this)
        return;
    SetWidth(other->GetWidth());
    SetHeight(other->GetHeight());
    SetBpp(other->GetBpp());
    WriteLocked(m_dimensionText, other->ReadLocked(other->m_dimensionText));
    SetXDpi(other->GetXDpi());
    SetYDpi(other->GetYDpi());
    SetFrameCount(other->GetFrameCount());
    SetOrientation(other->GetOrientation());
    m_imageType.store(other->m_imageType.load(std::memory_order_relaxed), std::memory_order_relaxed);
    SetMetadataFlags(other->GetMetadataFlags());
    delete std::exchange(m_thumbnail, nullptr);
    delete std::exchange(m_thumbBitmap, nullptr);
    if (other->m_thumbnail)
        m_thumbnail = new CxImage(*other->m_thumbnail);
}
