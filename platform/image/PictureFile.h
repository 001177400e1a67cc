#pragma once
// Reading picture files without trusting them: only regular files are opened (links followed),
// never waiting on a FIFO, socket or device that carries a picture's name, nor on the files of
// the kernel's pseudo file systems (proc, sysfs and their kind), which stat calls regular but
// whose reads may block for ever; and a file's first bytes are checked against its format before
// the rest is read, so a file that cannot be the picture it claims costs a few bytes, not its
// whole size. Every reader of picture files by path opens them here.
#include <QByteArray>
#include <QString>

#include <functional>

class QFile;

// Opens path for reading; false with the reason when it is not a regular file on a real file
// system or cannot be opened.
bool OpenPictureFile(const QString& path, QFile& file, QString& error);

// The first bytes of a file (at most maxBytes) opened as above, for naming its type: nothing for
// an empty file, and nothing when the read does not end within timeLimitMs (the read is then left
// to finish on a thread of its own, which owns everything it touches).
QByteArray ReadFileHead(const QString& path, qint64 maxBytes, int timeLimitMs = 2000);

// Tests: called with the path before every open above (an empty function for none), so a test can
// hold a reader as a hung file system would.
void SetPictureOpenHookForTest(std::function<void(const QString&)> hook);

// Checks the start of the open file against formatId: the signature of the formats that have one,
// and for JPEG its markers up to the frame header and the size they give. Formats without a
// signature pass. The file is left at its start.
bool CheckPictureStart(QFile& file, int formatId, QString& error);

// Opens, checks the start and reads the whole file, refusing one larger than a decode may take.
bool ReadPictureFile(const QString& path, int formatId, QByteArray& data, QString& error);
// The same without a format to check: empty when the file cannot be read.
QByteArray ReadWholePictureFile(const QString& path);
