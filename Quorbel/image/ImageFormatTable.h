#pragma once
// The picture formats the program offers, in the order of the open and save dialogs, and the
// lookups on them. Row 0 stands for every supported picture and is marked writable although it is
// no format: GetWritableFormatType counts it, so a 1-based save filter index n gives the n-th
// listed writable format.
#include <QString>
#include <QStringList>

struct ImageFormatRow {
    int id; // format id, -1 for the two group rows
    bool canRead;
    bool canWrite;
    const char* key;         // language key in section "FORMATS"
    const char* description; // used when the language file has no text
    const char* pattern;     // "*.ext" entries joined by ";"
};

constexpr int kImageFormatRows = 23;
extern const ImageFormatRow ImageFormatTable[kImageFormatRows];

// The name of a format id 1..21 ("BMP", "JPEG", ...), "" otherwise.
QString GetImageFormatName(int formatId);
// The pattern of the first row but the last ("All Files") with that id; "" when none.
QString GetFormatExtensions(int formatId);
// The id of the n-th (from 0) row but the last whose write flag is set; -1 past the end.
int GetWritableFormatType(int index);
// Whether one row but the last with that id has a writer.
bool IsWritableImageFormat(int formatId);

// The file-dialog filter as NUL-separated pairs: readable rows as "description (pattern)" and
// pattern, or the writable rows but row 0 as description and pattern. A description is the text of
// its key in language section "FORMATS", the built-in English one where the language has none.
// On the user-interface thread, as the language texts are.
QString GetImageFileFilter(bool readable);
// The same as Qt's file-dialog name filters, "description (*.a *.b)", one per pair.
QStringList GetImageNameFilters(bool readable);

// Positions in the save filter are 1-based ranks among the writable formats (row 0 not listed).
// The position of the format, 0 for one that is not written.
int SaveFilterPositionOfFormat(int formatId);
// The format at the position, 0 past either end.
int FormatAtSaveFilterPosition(int position);
// The whole extension of the format's first pattern ("jpg" of "*.jpg;*.jpeg", "wbmp").
QString DefaultSaveExtension(int formatId);
