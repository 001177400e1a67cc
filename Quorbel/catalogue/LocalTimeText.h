#pragma once
// File times (seconds since 1970, UTC) as people read them, in local time.
#include <QDateTime>
#include <QString>

// The local date and time of a file time, invalid outside the years 100 to 9999 (the range the
// date texts have always covered). A time before 1970 is valid: Linux file systems keep them.
QDateTime LocalFileTime(qint64 time);

// The system locale's short date and time of a file time, or its short date alone; "Invalid
// DateTime" for a time LocalFileTime refuses.
QString FormatLocalTime(qint64 time, bool dateOnly = false);
