#pragma once
// The addresses and local file names of the updater's downloads. Free functions; any thread.
#include <QString>

// The address as the updater uses it: website in front unless it begins with "http" in any case (a
// relative path or another scheme is taken as relative to the web site); the scheme and the host
// lower-cased, the path, query and fragment in the case they were written.
QString MakeUpdateUrl(const QString& url, const QString& website);

// The local name of a download: the last segment of the address's path, percent-decoded. ""
// (refused) when that is empty, ".", "..", or holds "/" or NUL, so an address from outside can
// never name a file beyond the folder it is stored in. A query or fragment is not part of it.
QString DownloadFileName(const QString& url);

// A new, empty file for the download in the private temporary folder, created exclusively under
// the download's name or, when that is taken, a free one. "" when the name is refused or no file
// can be created.
QString CreateDownloadFile(const QString& url);
