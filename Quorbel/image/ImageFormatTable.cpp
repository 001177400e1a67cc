/*
 * Answers which extensions a picture format has and whether it can be written, and builds the
 * file-dialog filters, by scanning one constant table. Row order matters on the save side:
 * GetWritableFormatType ranks the rows whose write flag is set, GetImageFileFilter lists them in
 * the same order, and the two position functions convert between rank and id through that ranking.
 * GetImageNameFilters reworks the finished filter text instead of reading the table again.
 */
#include "Quorbel/image/ImageFormatTable.h"

#include "QBUtils/LangHelper.h"
#include "platform/image/ImageFormats.h"

// Moving a row or changing a write flag shifts the save positions of the rows after it. Row 0 must
// stay first and writable, or position 1 would give GIF instead of BMP, and "All Files" must stay
// last, where the lookups stop short of it. A new row needs kImageFormatRows raised as well.
const ImageFormatRow ImageFormatTable[kImageFormatRows] = {
    {-1, true, true, "ID_FORMAT_ALLGRAPHICS", "All Supported Graphics",
     "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.tif;*.tiff;*.tga;*.pcx;*.wbmp;*.wmf;*.emf;*.j2k;*.jp2;*.jbg;*."
     "j2c;*.jpc;"
     "*.pgx;*.pnm;*.pgm;*.ppm;*.ras;*.mng;*.jng;*.ska;*.nef;*.crw;*.cr2;*.mrw;*.raf;*.erf;*.3fr;*.dcr;*.raw;*"
     ".dng;"
     "*.pef;*.x3f;*.arw;*.sr2;*.mef;*.orf;*.psd;*.webp"},
    {CXIMAGE_FORMAT_BMP, true, true, "ID_FORMAT_BMP", "BMP - Windows Bitmap", "*.bmp"},
    {CXIMAGE_FORMAT_GIF, true, true, "ID_FORMAT_GIF", "GIF - CompuServe GIF", "*.gif"},
    {CXIMAGE_FORMAT_JPG, true, true, "ID_FORMAT_JPG", "JPG - JPEG", "*.jpg;*.jpeg"},
    {CXIMAGE_FORMAT_PNG, true, true, "ID_FORMAT_PNG", "PNG - Portable Network Graphics", "*.png"},
    {CXIMAGE_FORMAT_MNG, true, true, "ID_FORMAT_MNG", "MNG - MNG", "*.mng;*.jng;*.png"},
    {CXIMAGE_FORMAT_ICO, true, true, "ID_FORMAT_ICO", "ICO - Windows Icon", "*.ico;*.cur"},
    {CXIMAGE_FORMAT_TIF, true, true, "ID_FORMAT_TIF", "TIF - Tag Image File Format", "*.tif;*.tiff"},
    {CXIMAGE_FORMAT_TGA, true, true, "ID_FORMAT_TGA", "TGA - Truevision Targa", "*.tga"},
    {CXIMAGE_FORMAT_PCX, true, true, "ID_FORMAT_PCX", "PCX - Zsoft Paintbrush", "*.pcx"},
    {CXIMAGE_FORMAT_WBMP, true, true, "ID_FORMAT_WBMP", "WBMP - Wireless BMP", "*.wbmp"},
    {CXIMAGE_FORMAT_WMF, true, false, "ID_FORMAT_WMF", "WMF EMF - Window Metafile", "*.wmf;*.emf"},
    {CXIMAGE_FORMAT_JBG, true, true, "ID_FORMAT_JBG", "JBG - JBIG", "*.jbg"},
    {CXIMAGE_FORMAT_JP2, true, true, "ID_FORMAT_JP2", "JP2 - JPEG 2000 JP2 File", "*.j2k;*.jp2"},
    {CXIMAGE_FORMAT_JPC, true, true, "ID_FORMAT_JPC", "JPC - JPEG 2000 Code Stream", "*.j2c;*.jpc"},
    {CXIMAGE_FORMAT_PGX, true, true, "ID_FORMAT_PGX", "PGX - PGX", "*.pgx"},
    {CXIMAGE_FORMAT_RAS, true, true, "ID_FORMAT_RAS", "RAS - Sun Rasterfile Image", "*.ras"},
    {CXIMAGE_FORMAT_PNM, true, true, "ID_FORMAT_PNM", "PNM - Portable Image", "*.pnm;*.pgm;*.ppm"},
    {CXIMAGE_FORMAT_SKA, true, true, "ID_FORMAT_SKA", "SKA - SKA", "*.ska"},
    {CXIMAGE_FORMAT_RAW, true, false, "ID_FORMAT_RAW", "RAW - RAW Image Data",
     "*.nef;*.crw;*.cr2;*.mrw;*.raf;*.erf;*.3fr;*.dcr;*.raw;*.dng;*.pef;*.x3f;*.arw;*.sr2;*.mef;*.orf"},
    {CXIMAGE_FORMAT_PSD, true, false, "ID_FORMAT_PSD", "PSD - PSD", "*.psd"},
    {CXIMAGE_FORMAT_WEBP, true, false, "ID_FORMAT_WEBP", "WEBP - WebP", "*.webp"},
    {-1, true, false, "ID_FORMAT_ALLFILES", "All Files", "*.*"},
};

namespace {
// The lookups by id see the format rows and row 0, never the closing "All Files" row.
constexpr int kLookupRows = kImageFormatRows - 1;
} // namespace

QString GetImageFormatName(int formatId) {
    // Indexed by format id, not by table row: the two orders differ, with MNG directly after PNG
    // in the table but much later here.
    static const char* const names[] = {"",    "BMP",  "GIF", "JPEG", "PNG", "ICO", "TIFF", "TGA",
                                        "PCX", "WBMP", "WMF", "J2K",  "JPC", "PGX", "PNM",  "RAS",
                                        "JBG", "MNG",  "SKA", "RAW",  "PSD", "WEBP"};
    if (formatId < 1 || formatId >= CMAX_IMAGE_FORMATS)
        return QString();
    return QString::fromLatin1(names[formatId]);
}

// An id of -1 matches row 0 and gives the pattern of all supported pictures.
QString GetFormatExtensions(int formatId) {
    for (int row = 0; row < kLookupRows; ++row) {
        if (ImageFormatTable[row].id == formatId)
            return QString::fromLatin1(ImageFormatTable[row].pattern);
    }
    return QString();
}

// Index 0 also yields -1, the id of row 0, so callers looking for a format start at 1. Index 1 is
// BMP, 10 is WBMP and 11 is JBG, because the WMF row has no writer.
int GetWritableFormatType(int index) {
    int seen = 0;
    for (int row = 0; row < kLookupRows; ++row) {
        if (!ImageFormatTable[row].canWrite)
            continue;
        if (seen == index)
            return ImageFormatTable[row].id;
        ++seen;
    }
    return -1;
}

bool IsWritableImageFormat(int formatId) {
    for (int row = 0; row < kLookupRows; ++row)
        if (ImageFormatTable[row].id == formatId && ImageFormatTable[row].canWrite)
            return true;
    return false;
}

QString GetImageFileFilter(bool readable) {
    QString filter;
    const QChar nul(u'\0');
    for (int row = 0; row < kImageFormatRows; ++row) {
        const ImageFormatRow& r = ImageFormatTable[row];
        const QString description = GetLangText(QString::fromLatin1(r.key), QStringLiteral("FORMATS"),
                                                QString::fromLatin1(r.description));
        const QString pattern = QString::fromLatin1(r.pattern);
        // Row 0 is left out of the save list so that its first entry is position 1, BMP; "All
        // Files" drops out through its clear write flag.
        if (readable && r.canRead)
            filter +=
                description + QStringLiteral(" (") + pattern + QStringLiteral(")") + nul + pattern + nul;
        else if (!readable && r.canWrite && row != 0)
            filter += description + nul + pattern + nul;
    }
    return filter;
}

QStringList GetImageNameFilters(bool readable) {
    // Every pair ends in a NUL, so the split leaves an empty last part, which is skipped; the
    // pairing by twos relies on no description being empty.
    const QStringList parts = GetImageFileFilter(readable).split(QChar(u'\0'), Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& pattern = parts[i + 1];
        QString text = parts[i];
        const QString shown = QStringLiteral(" (") + pattern + QLatin1Char(')');
        // Only the readable filter puts the pattern in the description; it is cut here so that
        // "JPG - JPEG (*.jpg;*.jpeg)" becomes "JPG - JPEG (*.jpg *.jpeg)" and not a text with two
        // patterns.
        if (text.endsWith(shown))
            text.chop(shown.size());
        filters << text + QStringLiteral(" (") +
                       QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

int SaveFilterPositionOfFormat(int formatId) {
    // The -1 past the last writable row ends the search, so a read-only format such as PSD gives
    // 0, while TIFF gives 7.
    for (int position = 1; GetWritableFormatType(position) != -1; ++position)
        if (GetWritableFormatType(position) == formatId)
            return position;
    return 0;
}

int FormatAtSaveFilterPosition(int position) {
    // Positions below 1 are caught first, and the -1 for one past the end, such as 18, becomes 0.
    const int formatId = position >= 1 ? GetWritableFormatType(position) : -1;
    return formatId > 0 ? formatId : 0;
}

QString DefaultSaveExtension(int formatId) {
    // The whole first extension: characters 3 to 5 of the pattern would cut "wbmp" to "wbm".
    const QString first = GetFormatExtensions(formatId).section(QLatin1Char(';'), 0, 0);
    // An unknown id has an empty pattern and so gives an empty extension. The write flag is not
    // consulted.
    return first.startsWith(QLatin1String("*.")) ? first.mid(2) : QString();
}
