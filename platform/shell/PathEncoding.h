#pragma once
// A Linux file name is bytes, not text. Paths are held as QStrings that keep every byte: valid
// UTF-8 decodes as usual, and each byte of a sequence that is no valid UTF-8 becomes a lone
// surrogate U+DC80..U+DCFF standing for that byte, which EncodePath turns back into it. So two
// names that differ in their bytes are always two different texts, and a path read from the disk
// comes back to the very same bytes. Names that are valid UTF-8 (nearly all) are plain text, for
// which this is Qt's own encoding.
//
// Qt's file classes (QFile, QFileInfo, QDir, QImageReader ...) write such a surrogate as the
// bytes of U+FFFD and would name another file: a path that HasRawBytes reaches the system only
// through EncodePath, or its operation is refused.
//
// Any thread.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

// The text of a name or path as the system gives it, every byte kept.
QString DecodePath(QByteArrayView bytes);

// The bytes of a path for the system's calls. Empty when the text names no file exactly (a
// surrogate that stands for no byte, or raw bytes that would read back as other text), so that a
// call made with it fails (ENOENT) instead of reaching another file.
QByteArray EncodePath(QStringView path);

// True when path holds bytes that are no valid UTF-8: Qt's file classes would name another file.
bool HasRawBytes(QStringView path);

// The path for people to read: each raw byte shown as U+FFFD.
QString DisplayPath(const QString& path);

// The path in upper case for keys that ignore case, each raw byte kept (Qt's case mapping turns a
// lone surrogate into U+FFFD, which would give two names one key).
QString PathToUpper(const QString& path);

// The "file:" URL of an absolute path, its bytes percent-encoded.
QUrl FileUrl(const QString& path);
// The path of a local file's URL, every percent-encoded byte kept.
QString PathOfFileUrl(const QUrl& url);

// The names in a folder ("." and ".." left out), in the order of their bytes; false when the
// folder cannot be read.
bool ReadFolderNames(const QString& folder, QStringList& names);

// The real path (links and "." and ".." resolved, as realpath does); empty when path names nothing.
QString CanonicalPath(const QString& path);

// Opens the file of path for reading by its own bytes (QFile would encode the name as UTF-8);
// false when it cannot be opened.
bool OpenForReading(QFile& file, const QString& path);
