// Fuzzes every decoder of the codec layer: the first byte picks the format, the second the frame,
// the rest is the file.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "platform/codecs/Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int formats[] = {CodecFormat::Gif,  CodecFormat::Tiff, CodecFormat::Tga, CodecFormat::Pcx,
                                  CodecFormat::Wbmp, CodecFormat::Jp2,  CodecFormat::Pgx, CodecFormat::Pnm,
                                  CodecFormat::Ras,  CodecFormat::Jbg,  CodecFormat::Mng, CodecFormat::Raw,
                                  CodecFormat::Psd,  CodecFormat::Wmf};
    if (size < 2)
        return 0;
    const int format = formats[data[0] % std::size(formats)];
    const int frame = data[1] % 3;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    CodecPicture picture;
    QString error;
    CodecDecode(format, bytes, frame, picture, &error);
    if (format == CodecFormat::Raw)
        DecodeRawPreview(bytes, picture, &error);
    return 0;
}
