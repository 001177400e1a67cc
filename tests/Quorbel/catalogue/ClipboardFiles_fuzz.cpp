// Fuzzes the reading of file lists that other programs put on the clipboard or drop on the list.
#include <QByteArray>
#include <QMimeData>

#include <cstddef>
#include <cstdint>

#include "Quorbel/catalogue/ClipboardFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& path : ParseFileUrlList(bytes))
        if (!path.startsWith(QLatin1Char('/')))
            __builtin_trap();
    QMimeData mime;
    mime.setData(QLatin1String(kGnomeCopiedFilesFormat), bytes);
    mime.setData(QLatin1String(kPreferredDropEffectFormat), bytes.left(4));
    ReadClipboardFiles(&mime);
    ReadClipboardCut(&mime);
    return 0;
}
