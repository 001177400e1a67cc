// Fuzzes the reading of the version file that the updater fetches from the web site.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "QuorbelUpdate/VersionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const VersionFileInfo info = ParseVersionFile(bytes, QStringLiteral("English"));
    IsNewerVersion(info.version, QStringLiteral("1.0"));
    return 0;
}
