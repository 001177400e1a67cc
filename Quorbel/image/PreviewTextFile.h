#pragma once
// The bytes of a file as the text and hex previews show them, each read up to a limit so that a log
// of gigabytes neither hangs the program nor exhausts its memory.
//
// Text: FF FE starts UTF-16 little-endian, FE FF UTF-16 big-endian (the mark is not shown); any
// other file is UTF-8 when it is valid UTF-8, else Latin-1. Threads: any.
#include <QByteArray>
#include <QString>

// The limits of the two previews: what lies past them is counted, not shown.
inline constexpr qint64 kPreviewTextLimit = qint64(16) << 20;
inline constexpr qint64 kPreviewHexLimit = qint64(64) << 20;

enum class PreviewReadResult {
    kRead,       // the bytes (perhaps none) are in
    kCannotOpen, // not a regular file, or it could not be opened
    kReadError,  // opened, but reading failed
};

struct PreviewBytes {
    QByteArray bytes;    // at most the limit
    qint64 notShown = 0; // the bytes of the file past the limit
};

// Reads up to limit bytes of a regular file on a real file system (links followed; a FIFO, a
// device or a file of /proc is never opened).
PreviewReadResult ReadPreviewBytes(const QString& path, qint64 limit, PreviewBytes& out);

// The text of the bytes by their mark, else UTF-8 when valid, else Latin-1. An odd last byte of
// UTF-16 text is dropped; cut says the bytes were cut at the limit, so that a UTF-8 sequence split
// there does not make the whole text Latin-1.
QString DecodePreviewText(const QByteArray& bytes, bool cut = false);
