// Picture facts of a file item: plain values that the thumbnail worker sets while the list reads
// them, hence relaxed atomics, and the dimension texts made from them.
#include "Quorbel/catalogue/CItemFile.h"

namespace {
// Relaxed order makes each load and store whole on its own but orders nothing between two values:
// a reader can see a new width beside an old height. Code that needs several facts to belong
// together cannot get that from these accessors.
constexpr auto kRelaxed = std::memory_order_relaxed;
}

int CItemFile::IsThumbnailDirty() {
    return m_thumbnailDirty.load(kRelaxed);
}

void CItemFile::SetThumbnailDirty(int flag) {
    m_thumbnailDirty.store(flag, kRelaxed);
}

qint64 CItemFile::GetThumbId() {
    return m_thumbId.load(kRelaxed);
}

void CItemFile::SetThumbId(qint64 id) {
    m_thumbId.store(id, kRelaxed);
}

// The text is made at first use and kept. A width of 4000, a height of 3000 and a depth of 24 give
// "4000 x 3000 x 24". Width 0 counts as not known yet: the result is empty and nothing is kept, so
// a later call tries again. The lock is released while the text is built.
QString CItemFile::GetDimensionText() {
    {
        QMutexLocker locker(&m_lock);
        if (!m_dimensionText.isEmpty())
            return m_dimensionText;
    }
    const quint32 width = GetWidth();
    if (width == 0)
        return QString();
    const QString text = QStringLiteral("%1 x %2 x %3").arg(width).arg(GetHeight()).arg(GetBpp());
    QMutexLocker locker(&m_lock);
    // Another thread may have stored its text while the lock was free. The first text stays, and
    // both callers return that one.
    if (m_dimensionText.isEmpty())
        m_dimensionText = text;
    return m_dimensionText;
}

// The setters of width, height and depth leave the kept text alone, so code that changes them
// calls this afterwards, as ReadThumbRow does. The next GetDimensionText then builds a new text.
void CItemFile::ClearDimensionText() {
    WriteLocked(m_dimensionText, QString());
}

void CItemFile::ClearDimensionTextShort() {
    WriteLocked(m_dimensionTextShort, QString());
}

// Type 0 stands for unknown and is worked out from the extension at the first call. Any other
// stored value, -1 included, is returned as it is.
int CItemFile::GetImageType() {
    // Only an unknown type is filled in, so a type that a thumbnail row stores meanwhile stays.
    if (int unknown = 0; m_imageType.load(kRelaxed) == 0)
        m_imageType.compare_exchange_strong(unknown, ImageTypeFromExtension(), kRelaxed);
    return m_imageType.load(kRelaxed);
}

// Asks the extension alone and ignores m_imageType, so the answer does not depend on whether a
// thumbnail row has been read.
bool CItemFile::IsImage() {
    return ImageTypeFromExtension() > 0;
}

bool CItemFile::IsJpeg() {
    return ImageTypeFromExtension() == 3;
}

void CItemFile::SetWidth(quint32 width) {
    m_width.store(width, kRelaxed);
}

void CItemFile::SetHeight(quint32 height) {
    m_height.store(height, kRelaxed);
}

// The orientation has to be set before this call, since it decides the swap. With orientation 6,
// 4000 by 3000 is stored as width 3000 and height 4000; with orientation 1 it is stored unchanged.
void CItemFile::SetSizeOriented(quint32 width, quint32 height) {
    // Orientations 5 to 8 turn the picture by a quarter.
    const int orientation = GetOrientation();
    const bool turned = orientation >= 5 && orientation <= 8;
    SetWidth(turned ? height : width);
    SetHeight(turned ? width : height);
}

void CItemFile::SetBpp(quint16 bpp) {
    m_bpp.store(bpp, kRelaxed);
}

void CItemFile::SetXDpi(int dpi) {
    m_xDpi.store(dpi, kRelaxed);
}

void CItemFile::SetYDpi(int dpi) {
    m_yDpi.store(dpi, kRelaxed);
}

void CItemFile::SetFrameCount(int count) {
    m_frameCount.store(count, kRelaxed);
}

int CItemFile::GetImageHint() {
    return m_imageHint.load(kRelaxed);
}

void CItemFile::SetImageHint(int hint) {
    m_imageHint.store(hint, kRelaxed);
}

void CItemFile::SetOrientation(int orientation) {
    m_orientation.store(orientation, kRelaxed);
}

quint32 CItemFile::GetWidth() {
    return m_width.load(kRelaxed);
}

quint32 CItemFile::GetHeight() {
    return m_height.load(kRelaxed);
}

quint16 CItemFile::GetBpp() {
    return m_bpp.load(kRelaxed);
}

int CItemFile::GetXDpi() {
    return m_xDpi.load(kRelaxed);
}

int CItemFile::GetYDpi() {
    return m_yDpi.load(kRelaxed);
}

int CItemFile::GetFrameCount() {
    return m_frameCount.load(kRelaxed);
}

int CItemFile::GetOrientation() {
    return m_orientation.load(kRelaxed);
}

int CItemFile::GetMetadataFlags() {
    return m_metadataFlags.load(kRelaxed);
}

void CItemFile::SetMetadataFlags(int flags) {
    m_metadataFlags.store(flags, kRelaxed);
}

// Each of these four tests looks at one bit of the same flags, so they are independent: flags of
// 68 (64 + 4) answer yes here and in HasXmpData, and no in the other two.
bool CItemFile::HasExifOrientation() {
    return GetMetadataFlags() & 64;
}

bool CItemFile::HasGpsData() {
    return GetMetadataFlags() & 16;
}

bool CItemFile::HasIptcData() {
    return GetMetadataFlags() & 2;
}

bool CItemFile::HasXmpData() {
    return GetMetadataFlags() & 4;
}

bool CItemFile::CanUseThumbnailCache() {
    return true;
}
