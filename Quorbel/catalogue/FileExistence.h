#pragma once
// Whether the files of many catalogue rows exist, answered as _IsFileExist answers for each path
// (a stat, links followed), with far fewer system calls: the paths are gathered first, then a
// folder asked about many of its entries is read once and its entries answer for their names.
// A link or an entry of unknown type, a name that is no plain entry name, and the paths of a
// folder asked about few of its entries or that cannot be read are stat'ed one by one.
//
// A folder asked about enough names is read on another thread while the names are still being
// gathered (a few such folders per object), so that Resolve finds its entries waiting.
//
// One object per list load, on any thread.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <future>
#include <map>

class FileExistence {
public:
    // Asks about path, which is folder and the file's name joined with "/" (folder may end with
    // it); the number to read the answer by once resolved.
    int Add(const QString& folder, const QString& path);
    // Answers every path asked about.
    void Resolve();
    bool Exists(int number) const { return m_exists[number]; }

private:
    struct Asked {
        QString path;
        QByteArray name; // the name in the folder, in the file system's encoding
    };
    // A folder's entries with whether each one's type is certain (no link, no unknown type);
    // read false for a folder that cannot be opened, listed or searched, or is too large to be
    // worth reading for that many names.
    struct Listing {
        bool read = false;
        QHash<QByteArray, bool> certain;
    };
    static Listing ReadListing(const QByteArray& folder, qsizetype names);
    // Starts reading the folder of the names just added when it is worth reading for them.
    void ReadAhead(const QString& folder, qsizetype names);
    // Answers the paths of one folder from its entries; false when the folder is not read.
    bool ResolveByListing(const QString& folder, const QList<int>& numbers);

    QList<Asked> m_asked;
    QHash<QString, QList<int>> m_byFolder;
    // The list of the folder last asked about, valid until another folder is added.
    QList<int>* m_lastFolder = nullptr;
    QString m_lastFolderName;
    QList<bool> m_exists;
    std::map<QString, std::future<Listing>> m_readAhead;
};
