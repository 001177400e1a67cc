#pragma once
// File types and icons of the namespace: type names from the shared MIME database and icons from
// the desktop's icon theme, each looked up once per type.
//
// An icon has one index in every image list (as the system's lists had), so an index found for
// the small list also draws in the large and extra-large ones. Icons and lists belong to the
// user-interface thread; the type lookups may be made from any thread.
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// Makes the desktop's icon theme reachable on every platform, with Debian's desktop theme as the
// fallback for what it lacks; called before any look-up in the theme (once per process does it).
// User-interface thread only.
void UseDesktopIconThemeAsFallback();

// The MIME type name of a file by its name (extension and name patterns, no reading of the file,
// and the patterns matched once per extension where it alone decides, so it stays fast on large
// folders); "inode/directory" for a folder.
QString ShellMimeType(const QString& fileName, bool isFolder);

// The type's description in the user's language ("JPEG image", "Folder").
QString ShellTypeName(const QString& fileName, bool isFolder);

// The index of the icon of the file's type in the image lists; every file of one type shares it.
int ShellIconIndex(const QString& fileName, bool isFolder);

// The type name and icon index together, for one look-up of the type per file where both are
// wanted (a folder listing).
struct ShellTypeInfo {
    QString typeName;
    int iconIndex = -1;
};
ShellTypeInfo ShellTypeOf(const QString& fileName, bool isFolder);

// The index of an icon of the theme by its name (for the well-known folders), or of the generic
// folder icon when the theme has none.
int ShellNamedIconIndex(const QString& iconName);

// The sizes of the image lists.
enum ShellImageListSize {
    SHIL_LARGE = 0,      // 32 x 32
    SHIL_SMALL = 1,      // 16 x 16
    SHIL_EXTRALARGE = 2, // 48 x 48
};

// One of the process-wide image lists; they live until the program ends.
class ShellImageList {
public:
    static ShellImageList* Get(ShellImageListSize size);

    QSize IconSize() const { return m_size; }
    // Icons known so far (the same count for every list).
    int Count() const;
    // The icon at index drawn at the list's size (made once); a null pixmap for a bad index.
    QPixmap Pixmap(int index);
    QIcon Icon(int index) const;

private:
    explicit ShellImageList(QSize size) : m_size(size) {}
    QSize m_size;
    QList<QPixmap> m_pixmaps;
};
