#pragma once
// The first lines of a text file, as the text thumbnails and previews draw them.
//
// The file is read in blocks of 512 bytes; a byte-order mark picks UTF-16 (either order) or UTF-8,
// and a file without one is read as the system's code page, UTF-8. A character or surrogate pair
// split between two blocks is carried over whole. Carriage returns are dropped; a NUL marks the
// file as no text, which reads as "???". At 8191 characters the text is cut and ends with a line
// feed and "...".
//
// Threads: any. A stop test given stops the reading once its job is cancelled.
#include <QString>

class StopTest;

// False when the file cannot be opened or read; lineLimit 0 reads up to the character limit.
bool ReadTextPreview(QString& text, const QString& path, const StopTest* worker, int lineLimit);
