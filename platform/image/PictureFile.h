#pragma once
// Reading picture files without trusting them: only regular files are opened (links followed),
// never waiting on a FIFO, socket or device that carries a picture's name, and a file's first
// bytes are checked against its format before the rest is read, so a file that cannot be the
// picture it claims costs a few bytes, not its whole size.
#include <QByteArray>
#include <QString>

class QFile;

// Opens path for reading; false with the reason when it is not a regular file or cannot be opened.
bool OpenPictureFile(const QString& path, QFile& file, QString& error);

// Checks the start of the open file against formatId: the signature of the formats that have one,
// and for JPEG its markers up to the frame header and the size they give. Formats without a
// signature pass. The file is left at its start.
bool CheckPictureStart(QFile& file, int formatId, QString& error);

// Opens, checks the start and reads the whole file, refusing one larger than a decode may take.
bool ReadPictureFile(const QString& path, int formatId, QByteArray& data, QString& error);
