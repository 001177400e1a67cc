/*
 * Fills the clipboard data as it is built: the URL list, then the cut marks.
 */
#include "Quorbel/catalogue/CCopyCutDataSource.h"

#include "Quorbel/catalogue/ClipboardFiles.h"

CCopyCutDataSource::CCopyCutDataSource(const QByteArray& urlList, bool cut) : m_bCut(cut) {
    setData(QLatin1String(kUriListFormat), urlList);
    WriteClipboardCutMarks(this, urlList, cut);
}
