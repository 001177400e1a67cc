#pragma once
// The desktop's thumbnails of files that are neither pictures nor text: the freedesktop thumbnail
// cache ("$XDG_CACHE_HOME/thumbnails/<size>/<md5 of the URI>.png", an entry counting only when its
// "Thumb::URI" and "Thumb::MTime" name the file as it is now), else a thumbnailer registered for
// the file's MIME type ("<XDG data dir>/thumbnailers/*.thumbnailer"), run with an argument list
// (never a shell), writing into our private temporary folder, killed at its time limit or when
// the caller stops.
//
// Threads: any; nothing is shared between calls.
#include <QImage>
#include <QMimeType>
#include <QString>

#include <functional>

// The cached thumbnail of the file, the smallest that covers longestSide when there is one; null
// when the cache holds no current entry for it.
QImage ReadDesktopThumbnail(const QString& path, int longestSide);
// Made by the first registered thumbnailer of the file's type that can run; null when none runs
// within timeLimitMs, stop answers true, or it writes nothing readable.
QImage RunDesktopThumbnailer(const QString& path, int longestSide, const std::function<bool()>& stop,
                             int timeLimitMs);
// The MIME type that picks the thumbnailer: by name and the file's first bytes, read through the
// picture file guard, so nothing that may block (a FIFO, a file of /proc) is read.
QMimeType DesktopMimeTypeFor(const QString& path);
