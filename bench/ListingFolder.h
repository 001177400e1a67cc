#pragma once
// A folder of zero-byte pictures with camera-style names in mixed case and a few sub-folders, as a
// photographer's shoot folder, and the yardstick every listing is measured against: a bare walk
// of the same folder (readdir, lstat of each entry, sort by name) in this process.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// The file names of a folder of count pictures: four cameras' patterns, upper- and lower-case
// extensions.
inline QStringList CameraNames(int count) {
    static const char* const patterns[] = {"IMG_%1.JPG", "DSC%1.jpg", "_MG_%1.CR2", "P%1.png", "img_%1.Jpg"};
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names << QString::fromLatin1(patterns[i % 5]).arg(i, 6, 10, QLatin1Char('0'));
    return names;
}

// A temporary folder with the pictures of CameraNames(files) and sub-folders folder's own.
class ListingFolder {
public:
    ListingFolder(int files, int folders) {
        m_path = m_dir.path() + QStringLiteral("/Shoot");
        QDir().mkpath(m_path);
        for (int i = 0; i < folders; ++i)
            QDir().mkdir(m_path + QStringLiteral("/Folder %1").arg(i));
        for (const QString& name : CameraNames(files)) {
            QFile file(m_path + u'/' + name);
            file.open(QIODevice::WriteOnly);
        }
    }
    const QString& Path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The yardstick: every entry's name and lstat, sorted by name; the number of entries.
inline std::size_t WalkFolder(const QString& path) {
    struct Entry {
        std::string name;
        struct stat status;
    };
    std::vector<Entry> entries;
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, ".."))
            continue;
        Entry read{entry->d_name, {}};
        if (::fstatat(::dirfd(dir), entry->d_name, &read.status, AT_SYMLINK_NOFOLLOW) == 0)
            entries.push_back(std::move(read));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries.size();
}
