// JBIG (JBG) bilevel pictures through jbigkit. JBIG stores black as 1 with the first pixel in the
// high bit, which is exactly QImage's Format_Mono with index 1 black.
// jbig.h declares its C functions without extern "C".
extern "C" {
#include <jbig.h>
}

#include <cstring>

#include "platform/codecs/Codec.h"
#include "platform/codecs/CodecSupport.h"

using codec::Fail;

namespace {

// jbigkit hands over the encoded stream in pieces, so each call appends. The file pointer is the
// QByteArray passed to jbg_enc_init, which has to outlive jbg_enc_out.
void CollectOutput(unsigned char* start, size_t length, void* file) {
    static_cast<QByteArray*>(file)->append(reinterpret_cast<const char*>(start), qsizetype(length));
}

// Ties jbg_dec_free to scope, so that each early return in DecodeJbig releases what jbigkit
// allocated. The bit plane from jbg_dec_getimage belongs to this state and has to be copied out
// before it goes.
struct Decoder {
    jbg_dec_state state;
    Decoder() { jbg_dec_init(&state); }
    ~Decoder() { jbg_dec_free(&state); }
};

} // namespace

bool ReadJbigHeader(const QByteArray& data, QSize& size, QString* error) {
    // The 20-byte header gives planes, width and height.
    if (data.size() < 20)
        return Fail(error, QStringLiteral("Not a JBIG file."));
    codec::ByteReader header(data.constData(), 20);
    // The plane count is byte 2, then one byte is passed over and width and height follow
    // big-endian at bytes 4 and 8. That uses 12 of the 20 bytes, so none of these reads can run
    // short.
    header.Skip(2);
    const int planes = header.U8();
    header.Skip(1);
    const quint32 width = header.U32BE();
    const quint32 height = header.U32BE();
    if (planes != 1)
        return Fail(error, QStringLiteral("JBIG pictures of %1 bit planes are not supported.").arg(planes));
    // The check takes qint64, so a width of 0x80000000 arrives as a large positive number; the
    // narrowing to int comes only after it.
    if (!codec::CheckSize(width, height, error))
        return false;
    size = QSize(int(width), int(height));
    return true;
}

bool DecodeJbig(const QByteArray& data, CodecPicture& out, QString* error) {
    out = CodecPicture();
    // The header is checked before jbigkit allocates anything.
    QSize size;
    if (!ReadJbigHeader(data, size, error))
        return false;
    const quint32 width = quint32(size.width());
    const quint32 height = quint32(size.height());

    Decoder decoder;
    jbg_dec_maxsize(&decoder.state, width, height);
    size_t used = 0;
    // jbigkit does not write to its input; its interface predates const.
    const int result =
        jbg_dec_in(&decoder.state, reinterpret_cast<unsigned char*>(const_cast<char*>(data.constData())),
                   size_t(data.size()), &used);
    // Tested apart from the other codes: it means jbigkit used up the input and still wants more.
    if (result == JBG_EAGAIN)
        return Fail(error, QStringLiteral("The JBIG file is truncated."));
    if (result != JBG_EOK)
        return Fail(
            error,
            QStringLiteral("The JBIG file is damaged (%1).").arg(QString::fromUtf8(jbg_strerror(result))));
    const unsigned long w = jbg_dec_getwidth(&decoder.state);
    const unsigned long h = jbg_dec_getheight(&decoder.state);
    const unsigned char* bits = jbg_dec_getimage(&decoder.state, 0);
    // A height announced later in the stream (NEWLEN) may only shrink the picture.
    if (!bits || w != width || h == 0 || h > height)
        return Fail(error, QStringLiteral("The JBIG file is damaged."));

    QImage image(int(w), int(h), QImage::Format_Mono);
    if (image.isNull())
        return Fail(error, QStringLiteral("Not enough memory for the JBIG picture."));
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // jbigkit packs its rows to whole bytes while QImage pads scan lines to 32 bits: 10 pixels
    // take 2 bytes there and 4 here. One copy of the whole plane would therefore skew the picture.
    const size_t rowBytes = (w + 7) / 8;
    for (unsigned long y = 0; y < h; ++y)
        std::memcpy(image.scanLine(int(y)), bits + y * rowBytes, rowBytes);
    out.image = image;
    out.bpp = 1;
    return true;
}

bool EncodeJbig(const QImage& image, QByteArray& out, QString* error) {
    if (image.isNull())
        return Fail(error, QStringLiteral("There is no picture to save."));
    const QImage mono = codec::ToBlackOnWhite(image);
    if (mono.isNull())
        return Fail(error, QStringLiteral("Not enough memory to save the JBIG picture."));
    // The reverse of the decoder's copy: scan line padding is dropped, so 33 pixels give 5 bytes a
    // row, not 8.
    const size_t rowBytes = size_t(mono.width() + 7) / 8;
    QByteArray bitmap;
    bitmap.reserve(qsizetype(rowBytes) * mono.height());
    for (int y = 0; y < mono.height(); ++y)
        bitmap.append(reinterpret_cast<const char*>(mono.constScanLine(y)), qsizetype(rowBytes));
    // The encoder keeps these pointers and does not copy the pixels, so bitmap must stay alive and
    // unchanged until jbg_enc_out has returned.
    unsigned char* planes[1] = {reinterpret_cast<unsigned char*>(bitmap.data())};
    QByteArray bytes;
    jbg_enc_state state;
    jbg_enc_init(&state, unsigned(mono.width()), unsigned(mono.height()), 1, planes, CollectOutput, &bytes);
    jbg_enc_out(&state);
    jbg_enc_free(&state);
    // jbg_enc_out returns no status; output shorter than the 20-byte header is the sign of
    // failure, and out is then left untouched.
    if (bytes.size() < 20)
        return Fail(error, QStringLiteral("The JBIG picture could not be written."));
    out = bytes;
    return true;
}
