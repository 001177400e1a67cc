// Fuzzes the reading of saved web pages in one file, which come from anywhere.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "Quorbel/image/MhtDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    MhtDocument document;
    const bool read = ReadMhtDocument(bytes, document);
    // Nothing is kept of a file without a root page, and no part is larger than the file.
    if (!read && (!document.html.isEmpty() || !document.parts.isEmpty()))
        __builtin_trap();
    for (const QByteArray& part : std::as_const(document.parts))
        if (part.size() > bytes.size())
            __builtin_trap();
    return 0;
}
