/*
 * Checks the picture format table through its lookups: ids, names, extension lists, and the
 * filters for open and save dialogs. Two numberings meet here, a format's id and its 1-based
 * position in the save list, and several tests convert between them to prove that filter order and
 * lookup order agree. Filters separated by NULs are first cut into a flat list by Pairs. The path
 * helpers, which turn a file name into a format id, have a test of their own.
 */
#include <gtest/gtest.h>

#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "support/ScopedLanguage.h"

namespace {

// Descriptions land on even indexes and their patterns on the odd ones after them, so pair n,
// counted from 0, sits at 2n and 2n + 1.
QStringList Pairs(const QString& filter) {
    QStringList parts = filter.split(QChar(u'\0'));
    EXPECT_TRUE(parts.last().isEmpty()); // every part ends with a NUL
    parts.removeLast();
    return parts;
}

} // namespace

// Positions run from 1 to 17; both neighbours, 0 and 18, give -1 instead of a format.
TEST(ImageFormatTable, WritableFormatTypesCountRowZero) {
    const struct {
        int index;
        int id;
    } cases[] = {
        {0, -1}, {1, CXIMAGE_FORMAT_BMP}, {5, CXIMAGE_FORMAT_MNG}, {17, CXIMAGE_FORMAT_SKA}, {18, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(GetWritableFormatType(c.index), c.id) << c.index;
}

TEST(ImageFormatTable, ExtensionsAndNames) {
    // The id -1 asks for the patterns of the whole table joined by semicolons, while 0 is no
    // format and gives an empty text.
    EXPECT_TRUE(GetFormatExtensions(-1).startsWith("*.bmp;*.gif;*.jpg;"));
    EXPECT_TRUE(GetFormatExtensions(-1).endsWith(";*.orf;*.psd;*.webp"));
    EXPECT_EQ(GetFormatExtensions(0), "");
    EXPECT_EQ(GetFormatExtensions(CXIMAGE_FORMAT_JPG), "*.jpg;*.jpeg");
    EXPECT_EQ(GetFormatExtensions(CXIMAGE_FORMAT_MNG), "*.mng;*.jng;*.png");
    EXPECT_EQ(GetImageFormatName(CXIMAGE_FORMAT_JPG), "JPEG");
    EXPECT_EQ(GetImageFormatName(CXIMAGE_FORMAT_JP2), "J2K");
    EXPECT_EQ(GetImageFormatName(20), "PSD");
    EXPECT_EQ(GetImageFormatName(0), "");
    EXPECT_EQ(GetImageFormatName(CXIMAGE_FORMAT_WEBP), "WEBP");
    EXPECT_EQ(GetFormatExtensions(CXIMAGE_FORMAT_WEBP), "*.webp");
    // A format can have a name and patterns and still be open-only, which keeps it out of the save
    // filter.
    EXPECT_FALSE(IsWritableImageFormat(CXIMAGE_FORMAT_WEBP));
    EXPECT_EQ(GetImageFormatName(22), "");
}

TEST(ImageFormatTable, SaveFilterHasSeventeenPairsAndOpenFilterTwentyThree) {
    const QStringList save = Pairs(GetImageFileFilter(false));
    ASSERT_EQ(save.size(), 17 * 2);
    EXPECT_EQ(save[0], "BMP - Windows Bitmap");
    EXPECT_EQ(save[1], "*.bmp");
    // The 17th and last save pair starts at index 16 * 2 = 32.
    EXPECT_EQ(save[32], "SKA - SKA");
    EXPECT_FALSE(save.contains("*.psd"));
    const QStringList open = Pairs(GetImageFileFilter(true));
    ASSERT_EQ(open.size(), 23 * 2);
    // Open descriptions carry their patterns in brackets, save descriptions do not. One pair
    // stands before BMP, formats fill pairs 1 to 21 (indexes 2 to 43), and the all-files pair
    // closes the list at 44.
    EXPECT_EQ(open[2], "BMP - Windows Bitmap (*.bmp)");
    EXPECT_EQ(open[42], "WEBP - WebP (*.webp)");
    EXPECT_EQ(open[44], "All Files (*.*)");
    EXPECT_EQ(open[45], "*.*");
    // The n-th listed writable format (1-based) is GetWritableFormatType(n).
    for (int n = 1; n <= 17; ++n)
        EXPECT_EQ(save[(n - 1) * 2 + 1], GetFormatExtensions(GetWritableFormatType(n))) << n;
}

TEST(ImageFormatTable, DescriptionsComeFromTheLanguageFile) {
    QStringList save, open;
    {
        const ScopedLanguage language("[FORMATS]\n"
                                      "ID_FORMAT_BMP=Bitmap\n"
                                      "ID_FORMAT_GIF=\n"
                                      "ID_FORMAT_ALLFILES=Alle Dateien\n"
                                      "[QUORBEL]\n"
                                      "ID_FORMAT_JPG=not this section\n");
        ASSERT_TRUE(language.Ok());
        // Both filters are built while the language object lives; the lists are copies, so they
        // can be checked after it has gone.
        save = Pairs(GetImageFileFilter(false));
        open = Pairs(GetImageFileFilter(true));
    }

    ASSERT_EQ(save.size(), 17 * 2);
    EXPECT_EQ(save[0], "Bitmap");
    EXPECT_EQ(save[1], "*.bmp");
    EXPECT_EQ(save[2], "GIF - CompuServe GIF"); // an empty text keeps the English one
    // The JPG text stands under another section, so the built-in description stays.
    EXPECT_EQ(save[4], "JPG - JPEG");
    ASSERT_EQ(open.size(), 23 * 2);
    EXPECT_EQ(open[2], "Bitmap (*.bmp)");
    // The translation holds only the words; the bracketed pattern is appended to it.
    EXPECT_EQ(open[44], "Alle Dateien (*.*)");
}

// Only the last path component counts, its suffix is matched without regard to case, and a
// trailing slash leaves no name to judge.
TEST(ImageFiles, NamesOfPaths) {
    EXPECT_EQ(ImageTypeFromPath("/a/b/photo.JPG"), CXIMAGE_FORMAT_JPG);
    EXPECT_EQ(ImageTypeFromPath("/a.png/readme"), CXIMAGE_FORMAT_UNKNOWN);
    EXPECT_EQ(ImageTypeFromPath("scan.tiff"), CXIMAGE_FORMAT_TIF);
    EXPECT_EQ(ImageTypeFromPath("x.txt"), CXIMAGE_FORMAT_UNKNOWN);
    EXPECT_EQ(ImageTypeFromPath("/a/.png"), CXIMAGE_FORMAT_PNG); // as QFileInfo's suffix
    EXPECT_EQ(ImageTypeFromPath("/a/b.jpg/"), CXIMAGE_FORMAT_UNKNOWN);
    EXPECT_EQ(ImageTypeFromPath("/a/b.tar.gif"), CXIMAGE_FORMAT_GIF);
    EXPECT_TRUE(IsBasicImageFormat("a.gif"));
    EXPECT_FALSE(IsBasicImageFormat("a.tga"));
    EXPECT_EQ(StripExtension("a.b/c"), "a.b/c"); // a dot in a folder is no extension
    EXPECT_EQ(StripExtension("/x/a.b/c.d.jpg"), "/x/a.b/c.d");
    EXPECT_EQ(StripExtension("abc"), "abc");
}

TEST(ImageFormatTable, EveryWritableFormatTakesItsFirstWholeExtension) {
    // Here 0 marks the end of the list, unlike the -1 of GetWritableFormatType.
    for (int position = 1; FormatAtSaveFilterPosition(position) != 0; ++position) {
        const int format = FormatAtSaveFilterPosition(position);
        // For JPG, "*.jpg;*.jpeg" is cut at the semicolon to "*.jpg", and mid(2) drops the "*." to
        // leave "jpg".
        const QString first = GetFormatExtensions(format).section(';', 0, 0).mid(2);
        EXPECT_EQ(DefaultSaveExtension(format), first) << position;
        EXPECT_EQ(SaveFilterPositionOfFormat(format), position);
    }
    EXPECT_EQ(DefaultSaveExtension(CXIMAGE_FORMAT_WBMP), "wbmp") << "not \"wbm\"";
    EXPECT_EQ(DefaultSaveExtension(CXIMAGE_FORMAT_JPG), "jpg");
    EXPECT_EQ(FormatAtSaveFilterPosition(17), CXIMAGE_FORMAT_SKA);
    EXPECT_EQ(FormatAtSaveFilterPosition(18), 0);
    EXPECT_EQ(FormatAtSaveFilterPosition(0), 0);
    EXPECT_EQ(SaveFilterPositionOfFormat(CXIMAGE_FORMAT_WMF), 0) << "read only";
}

// These filters are one string per entry with patterns parted by spaces, not NUL-ended pairs with
// semicolons.
TEST(ImageFormatTable, NameFiltersListThePatternsAsTheFileDialogReadsThem) {
    const QStringList open = GetImageNameFilters(true);
    EXPECT_TRUE(open.first().startsWith("All Supported Graphics (*.bmp *.gif *.jpg"))
        << qPrintable(open.first());
    EXPECT_TRUE(open.contains("JPG - JPEG (*.jpg *.jpeg)"));
    const QStringList save = GetImageNameFilters(false);
    EXPECT_EQ(save.size(), 17);
    // Positions count from 1, hence the - 1. If the format were not listed, value(-1) would yield
    // an empty string and a failed check, not a crash.
    EXPECT_EQ(save.value(SaveFilterPositionOfFormat(CXIMAGE_FORMAT_PNG) - 1),
              "PNG - Portable Network Graphics (*.png)");
    // Joining the entries lets one substring search cover them all; contains on the list itself
    // would match whole entries only.
    EXPECT_FALSE(save.join("").contains("WMF"));
}
