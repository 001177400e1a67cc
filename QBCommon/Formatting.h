#pragma once
// Size and number texts, string splitting and the texts of menu entries.
#include <QString>
#include <QStringList>

// The number in decimal.
QString _2String(qint64 value);

// The number a text starts with: blanks, an optional sign, then the digits (0 without any). Past
// the int range it stops one beyond it (INT_MAX + 1, INT_MIN - 1), so it still compares outside
// the range and a caller clamping to a range ends at its bound.
qint64 LeadingInteger(QStringView text);
// The same, clamped to the int range.
int LeadingNumber(QStringView text);

// Kilobytes rounded up past the next whole one (1 to 1023 bytes give "1 KB", 1024 gives "2 KB"),
// with the user's locale's digit grouping; 0 gives "0 KB".
void FormatFileSize(qint64 bytes, QString& out);
// "1024 Bytes", "1 KB", "1024 MB", "1.00 GB": whole units up to 1024 of them, gigabytes with two
// decimals; 0 gives "0".
QString FormatFileSizeEx(quint64 bytes);
// "1.50 KB", "2.00 MB", "3.25 GB" with two decimals; 1 to 1023 bytes as the bare number; "0 B"
// for 0; a negative value as the bare number.
void FormatFileSizeEx(qint64 bytes, QString& out);

// Appends the tokens of `text` between any of the `separators` (no empty tokens); with `unique`,
// a token `out` already holds (exactly, also from before the call) is skipped. Returns the count
// of `out` afterwards.
int SplitString(const QString& text, QStringList& out, const QString& separators, bool unique);

// The kind of document by the extension after the last dot, without case: 1 "txt", 2 "rtf",
// 3 "html"/"htm"/"mht"/"xml", 4 "doc"/"docx", 5 "ppt"/"pptx", 6 "xls"/"xlsx", 7 "pdf", 8 "xps",
// else 0.
int GetDocumentType(const QString& file);

// Removes the mnemonic marks of a menu text: each single "&" goes, each "&&" becomes "&". The
// argument is changed the same way and returned.
QString RemoveAnd(QString& text);
// The text before the first "(", for menu texts that end in a bracketed accelerator.
QString _RemoveShortcutChar(const QString& text);
