/*
 * Packs a URI list and its cut-or-copy marks into one clipboard data object.
 */
#include "Quorbel/browser/CCopyCutDataSource.h"

#include "Quorbel/browser/ClipboardFiles.h"

CCopyCutDataSource::CCopyCutDataSource(const QByteArray& urlList, bool cut) : m_bCut(cut) {
    setData(QLatin1String(kUriListFormat), urlList);
    WriteClipboardCutMarks(this, urlList, cut);
}
