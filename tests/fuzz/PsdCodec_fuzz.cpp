// Fuzzes the hand-written PSD reader.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "platform/codecs/Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CodecPicture picture;
    QString error;
    DecodePsd(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), picture, &error);
    // The decoder's verdict is ignored and refused input also ends here; libFuzzer finds trouble
    // through crashes and sanitizer reports.
    return 0;
}
