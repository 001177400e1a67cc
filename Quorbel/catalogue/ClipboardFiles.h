#pragma once
// The file lists that the program exchanges with other programs through the clipboard and drags:
// "text/uri-list" (file URLs, one a line), the desktop file managers' "x-special/gnome-copied-files"
// ("cut" or "copy", then the URLs) and "application/x-kde-cutselection" ("1" after a cut), and the
// program's own "application/x-quorbel-preferred-dropeffect" (4 bytes little-endian, 2 after a cut,
// 1 after a copy).
//
// What another program put there is outside input: only local file URLs that give absolute paths
// after percent-decoding are taken; other URLs and malformed lines are skipped. Any thread.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QClipboard;
class QMimeData;

inline constexpr char kUriListFormat[] = "text/uri-list";
inline constexpr char kGnomeCopiedFilesFormat[] = "x-special/gnome-copied-files";
inline constexpr char kKdeCutSelectionFormat[] = "application/x-kde-cutselection";
inline constexpr char kPreferredDropEffectFormat[] = "application/x-quorbel-preferred-dropeffect";

// The application's clipboard and what it holds; null without a GUI application object.
// User-interface thread only.
QClipboard* ApplicationClipboard();
const QMimeData* ApplicationClipboardData();

// The local absolute paths of the URL lines of text, in order; blank and "#" comment lines, a
// leading "cut" or "copy" line, other URLs and malformed lines are skipped.
QStringList ParseFileUrlList(const QByteArray& text);
// The "text/uri-list" block of the paths: each an encoded file URL followed by CR LF.
QByteArray MakeFileUrlList(const QStringList& paths);

// The files the data offers (its URL list, else the copied-files list); empty when it offers none.
QStringList ReadClipboardFiles(const QMimeData* data);
// Whether the data offers a file list at all (the format, not what it holds).
bool HasClipboardFiles(const QMimeData* data);
// Whether the data offers plain text of its own; a file list alone, which Qt also reads as text,
// does not count.
bool HasClipboardText(const QMimeData* data);
// Whether the files were cut: the program's own mark first, then the copied-files format's first
// line, then the cut selection mark.
bool ReadClipboardCut(const QMimeData* data);
// Puts the cut or copy marks of the URL list on data: the program's own drop effect, the
// copied-files list and, after a cut, the cut selection mark.
void WriteClipboardCutMarks(QMimeData* data, const QByteArray& urlList, bool cut);
