// Fuzzes the hand-written PGX reader.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "platform/codecs/Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CodecPicture picture;
    QString error;
    // The array borrows the fuzzer's bytes without copying, so they must stay valid until the
    // decoder has returned.
    DecodePgx(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), picture, &error);
    return 0;
}
