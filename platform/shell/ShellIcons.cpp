#include "platform/shell/ShellIcons.h"

#include <QApplication>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QStandardPaths>
#include <QStyle>

#include "platform/shell/ShellIconsGlobs.h"

namespace {

const QString kFolderType = QStringLiteral("inode/directory");

struct TypeCache {
    QMutex mutex;
    QHash<QString, QString> byExtension;           // an extension that decides the type, to the type's name
    QHash<QString, QString> names;                 // MIME type name to its description
    QHash<QString, int> iconByType;                // MIME type or icon name to the icon's index
    QHash<QString, ShellTypeInfo> infoByExtension; // an extension that decides the type, to its facts
    QList<QIcon> icons;
};

TypeCache& Cache() {
    static TypeCache cache;
    return cache;
}

QIcon FallbackIcon(bool isFolder) {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app->style()->standardIcon(isFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    return QIcon();
}

QIcon IconOfType(const QMimeType& type, bool isFolder) {
    UseDesktopIconThemeAsFallback();
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    return icon.isNull() ? FallbackIcon(isFolder) : icon;
}

// The index of the icon under key, made by make when the key is new. Caller holds the mutex.
template <typename Make> int IndexFor(TypeCache& cache, const QString& key, Make make) {
    const auto found = cache.iconByType.constFind(key);
    if (found != cache.iconByType.constEnd())
        return *found;
    cache.icons << make();
    const int index = int(cache.icons.size() - 1);
    cache.iconByType.insert(key, index);
    return index;
}

} // namespace

void UseDesktopIconThemeAsFallback() {
    // Outside a desktop session the icon theme is the bare "hicolor", which has no icons of file
    // types or commands, and without a platform theme (the offscreen platform, a bare X server)
    // there is no theme and the system's icon folders are not searched at all: a fallback theme
    // set alone finds nothing then. Debian's desktop theme stands in for what the theme lacks.
    // Setting the search paths again drops the themes already read, which took their fallback
    // when they were read.
    static const bool set = [] {
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("hicolor"));
        const QString fallback = QIcon::fallbackThemeName();
        if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory))
            if (!paths.contains(folder) && !paths.contains(folder + u'/'))
                paths << folder;
        QIcon::setThemeSearchPaths(paths);
        return true;
    }();
    Q_UNUSED(set);
}

QString ShellMimeType(const QString& fileName, bool isFolder) {
    if (isFolder)
        return kFolderType;
    static const QMimeDatabase database;
    // Matching the name against the database's patterns is the costly step, so it is made once
    // per extension where the extension alone decides.
    const QStringView decidingExtension = DecidingExtension(fileName);
    if (decidingExtension.isNull())
        return database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
    const QString extension = decidingExtension.toString();
    TypeCache& cache = Cache();
    {
        QMutexLocker lock(&cache.mutex);
        const auto found = cache.byExtension.constFind(extension);
        if (found != cache.byExtension.constEnd())
            return *found;
    }
    const QString type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
    QMutexLocker lock(&cache.mutex);
    cache.byExtension.insert(extension, type);
    return type;
}

QString ShellTypeName(const QString& fileName, bool isFolder) {
    return ShellTypeOf(fileName, isFolder).typeName;
}

int ShellIconIndex(const QString& fileName, bool isFolder) {
    return ShellTypeOf(fileName, isFolder).iconIndex;
}

ShellTypeInfo ShellTypeOf(const QString& fileName, bool isFolder) {
    // A listing asks for thousands of names of a few extensions: where the extension decides the
    // type, its name and icon are kept by the extension (a type's name and icon never change once
    // read, so this gives what the lookups below give).
    const QStringView decidingExtension = isFolder ? QStringView() : DecidingExtension(fileName);
    const QString extension = decidingExtension.toString();
    TypeCache& cache = Cache();
    if (!extension.isNull()) {
        QMutexLocker lock(&cache.mutex);
        const auto found = cache.infoByExtension.constFind(extension);
        if (found != cache.infoByExtension.constEnd())
            return *found;
    }
    const QString type = ShellMimeType(fileName, isFolder);
    QMutexLocker lock(&cache.mutex);
    ShellTypeInfo info;
    const auto found = cache.names.constFind(type);
    if (found != cache.names.constEnd()) {
        info.typeName = *found;
    } else {
        // The description is read from the database's files on first use of each type, so it is kept.
        info.typeName = QMimeDatabase().mimeTypeForName(type).comment();
        cache.names.insert(type, info.typeName);
    }
    info.iconIndex =
        IndexFor(cache, type, [&] { return IconOfType(QMimeDatabase().mimeTypeForName(type), isFolder); });
    if (!extension.isNull())
        cache.infoByExtension.insert(extension, info);
    return info;
}

int ShellNamedIconIndex(const QString& iconName) {
    TypeCache& cache = Cache();
    QMutexLocker lock(&cache.mutex);
    return IndexFor(cache, QStringLiteral("icon:") + iconName, [&] {
        UseDesktopIconThemeAsFallback();
        const QIcon icon = QIcon::fromTheme(iconName);
        return icon.isNull() ? FallbackIcon(true) : icon;
    });
}

ShellImageList* ShellImageList::Get(ShellImageListSize size) {
    static ShellImageList large(QSize(32, 32));
    static ShellImageList small(QSize(16, 16));
    static ShellImageList extraLarge(QSize(48, 48));
    switch (size) {
    case SHIL_SMALL:
        return &small;
    case SHIL_EXTRALARGE:
        return &extraLarge;
    default:
        return &large;
    }
}

int ShellImageList::Count() const {
    TypeCache& cache = Cache();
    QMutexLocker lock(&cache.mutex);
    return int(cache.icons.size());
}

QIcon ShellImageList::Icon(int index) const {
    TypeCache& cache = Cache();
    QMutexLocker lock(&cache.mutex);
    return index >= 0 && index < cache.icons.size() ? cache.icons[index] : QIcon();
}

QPixmap ShellImageList::Pixmap(int index) {
    const QIcon icon = Icon(index);
    if (icon.isNull())
        return QPixmap();
    if (index >= m_pixmaps.size())
        m_pixmaps.resize(index + 1);
    if (m_pixmaps[index].isNull())
        m_pixmaps[index] = icon.pixmap(m_size);
    return m_pixmaps[index];
}
