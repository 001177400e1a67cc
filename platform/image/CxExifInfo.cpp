/*
 * Splits a JPEG into its marker sections and joins them again, so that EXIF data from one file can
 * be combined with the image of another. DecodeExif fills the shared section list, and repeated
 * calls with different modes replace just the kinds they read. DiscardAllButExif trims the list,
 * and EncodeExif writes it out as a file.
 */
#include "platform/image/CxExifInfo.h"

#include "platform/image/JpegCodec.h"

namespace {

// The bytes include the 2-byte marker and 2-byte length, so the signature starts at 4 and needs 10
// bytes in total.
bool IsExif(int marker, const QByteArray& bytes) {
    return marker == 0xE1 && bytes.size() >= 10 && bytes.mid(4, 6) == QByteArray("Exif\0\0", 6);
}

} // namespace

bool CxExifInfo::DecodeExif(const QByteArray& jpeg, int readMode) {
    // Collected apart from m_sections, so a damaged file returns false without changing what is
    // held.
    QList<Section> found;
    const auto* d = reinterpret_cast<const uchar*>(jpeg.constData());
    const qsizetype size = jpeg.size();
    if (size < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    qsizetype pos = 2;
    bool sawScan = false;
    while (pos + 4 <= size) {
        if (d[pos] != 0xFF)
            return false;
        const int marker = d[pos + 1];
        // Extra 0xFF bytes may pad the space before a marker; stepping by one skips them.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0xD9)
            break;
        if (marker == 0xDA) {
            // The scan and everything after it (further scans, EOI) travel as one block.
            if (readMode & EXIF_READ_IMAGE)
                found.append({marker, jpeg.mid(pos)});
            sawScan = true;
            break;
        }
        // The big-endian length counts its own two bytes but not the marker: 00 10 means 16, so
        // the section takes 18 bytes.
        const int length = d[pos + 2] << 8 | d[pos + 3];
        if (length < 2 || pos + 2 + length > size)
            return false;
        const QByteArray bytes = jpeg.mid(pos, 2 + length);
        const bool exif = IsExif(marker, bytes);
        if ((exif && (readMode & EXIF_READ_EXIF)) || (!exif && (readMode & EXIF_READ_IMAGE)))
            found.append({marker, bytes});
        pos += 2 + length;
    }
    if ((readMode & EXIF_READ_IMAGE) && !sawScan)
        return false;
    // Reading the image sections replaces those held; the EXIF section is kept unless read anew.
    QList<Section> kept;
    for (const Section& s : m_sections) {
        const bool exif = IsExif(s.marker, s.bytes);
        if ((exif && !(readMode & EXIF_READ_EXIF)) || (!exif && !(readMode & EXIF_READ_IMAGE)))
            kept.append(s);
    }
    m_sections = kept + found;
    return true;
}

bool CxExifInfo::EncodeExif(QByteArray& out) const {
    out = QByteArray("\xFF\xD8", 2);
    bool scan = false;
    // EXIF goes first, straight after the start marker, wherever it stands in the list.
    for (const Section& s : m_sections) {
        if (IsExif(s.marker, s.bytes))
            out += s.bytes;
    }
    for (const Section& s : m_sections) {
        if (!IsExif(s.marker, s.bytes)) {
            out += s.bytes;
            scan = scan || s.marker == 0xDA;
        }
    }
    // Without a scan there is no picture, so the caller gets empty bytes and false.
    if (!scan)
        out.clear();
    return scan;
}

void CxExifInfo::DiscardAllButExif() {
    QList<Section> kept;
    for (const Section& s : m_sections) {
        if (IsExif(s.marker, s.bytes))
            kept.append(s);
    }
    m_sections = kept;
}

QByteArray CxExifInfo::ExifSection() const {
    for (const Section& s : m_sections) {
        // Drops the marker and length; the result starts with the EXIF signature.
        if (IsExif(s.marker, s.bytes))
            return s.bytes.mid(4);
    }
    return {};
}

int CxExifInfo::GetOrientation() const {
    return JpegCodec::OrientationFromExif(ExifSection());
}
