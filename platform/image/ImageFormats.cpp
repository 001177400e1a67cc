/*
 * Looks up the picture format id of a file extension in a hash that is built from a small table on
 * the first call and kept for the life of the program.
 */
#include "platform/image/ImageFormats.h"

#include <QHash>

int ImageFormatIdFromExtension(const QString& extension) {
    // C++ runs this initialiser once even when several threads make the first call together; after
    // that the hash is only read, so it needs no lock.
    static const QHash<QString, int> ids = [] {
        QHash<QString, int> map;
        const struct {
            const char* extensions;
            int id;
        } rows[] = {
            {"bmp", CXIMAGE_FORMAT_BMP},
            {"gif", CXIMAGE_FORMAT_GIF},
            {"jpg jpeg", CXIMAGE_FORMAT_JPG},
            {"png", CXIMAGE_FORMAT_PNG},
            {"ico cur", CXIMAGE_FORMAT_ICO},
            {"tif tiff", CXIMAGE_FORMAT_TIF},
            {"tga", CXIMAGE_FORMAT_TGA},
            {"pcx", CXIMAGE_FORMAT_PCX},
            {"wbmp", CXIMAGE_FORMAT_WBMP},
            {"wmf emf", CXIMAGE_FORMAT_WMF},
            {"j2k jp2", CXIMAGE_FORMAT_JP2},
            {"j2c jpc", CXIMAGE_FORMAT_JPC},
            {"pgx", CXIMAGE_FORMAT_PGX},
            {"pnm pgm ppm", CXIMAGE_FORMAT_PNM},
            {"ras", CXIMAGE_FORMAT_RAS},
            {"jbg", CXIMAGE_FORMAT_JBG},
            {"mng jng", CXIMAGE_FORMAT_MNG},
            {"ska", CXIMAGE_FORMAT_SKA},
            {"nef crw cr2 mrw raf erf 3fr dcr raw dng pef x3f arw sr2 mef orf", CXIMAGE_FORMAT_RAW},
            {"psd", CXIMAGE_FORMAT_PSD},
            {"webp", CXIMAGE_FORMAT_WEBP},
        };
        for (const auto& row : rows) {
            for (const QString& ext : QString::fromLatin1(row.extensions).split(QLatin1Char(' ')))
                map.insert(ext, row.id);
        }
        return map;
    }();
    // The keys are lower case, so "JPG" and "jpg" reach the same entry; an empty or unlisted
    // extension gives CXIMAGE_FORMAT_UNKNOWN.
    return ids.value(extension.toLower(), CXIMAGE_FORMAT_UNKNOWN);
}
