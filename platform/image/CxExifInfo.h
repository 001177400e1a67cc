#pragma once
// The metadata sections of a JPEG file, kept so that an edited picture can be written back with
// the EXIF block of the file it came from.
//
// DecodeExif reads the sections of a JPEG file in memory: with EXIF_READ_EXIF only the APP1 EXIF
// section, with EXIF_READ_IMAGE every section up to and including the compressed data, with
// EXIF_READ_ALL both. EncodeExif writes a whole JPEG file: SOI, the EXIF section, then the other
// sections held.
#include <QByteArray>
#include <QList>

class CxExifInfo {
public:
    enum ReadMode { EXIF_READ_EXIF = 1, EXIF_READ_IMAGE = 2, EXIF_READ_ALL = 3 };

    bool DecodeExif(const QByteArray& jpeg, int readMode = EXIF_READ_EXIF);
    bool EncodeExif(QByteArray& out) const;
    // Keeps only the EXIF section.
    void DiscardAllButExif();
    // Forgets every section.
    void DiscardData() { m_sections.clear(); }

    bool HasExif() const { return !ExifSection().isEmpty(); }
    // The APP1 payload, starting with "Exif\0\0"; empty when there is none.
    QByteArray ExifSection() const;
    // The EXIF orientation (1..8), 0 when none.
    int GetOrientation() const;

private:
    struct Section {
        int marker;       // 0xE1 for the EXIF section; 0xDA holds the scan and everything after it
        QByteArray bytes; // marker and length included
    };
    QList<Section> m_sections;
};
