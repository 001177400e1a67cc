// Camera RAW through LibRaw's thread-safe library: the full development, and the preview the
// camera embedded, which is all a thumbnail or a reduced picture needs and decodes far faster.
#include <libraw/libraw.h>

#include <memory>

#include "platform/codecs/Codec.h"
#include "platform/codecs/CodecSupport.h"

using codec::Fail;

namespace {

struct ProcessedDeleter {
    void operator()(libraw_processed_image_t* p) const { LibRaw::dcraw_clear_mem(p); }
};
using Processed = std::unique_ptr<libraw_processed_image_t, ProcessedDeleter>;

QString RawError(int code) {
    return QStringLiteral("The camera RAW file cannot be read (%1).")
        .arg(QString::fromUtf8(libraw_strerror(code)));
}

// LibRaw's turn codes as EXIF orientations.
int Orientation(int flip) {
    switch (flip) {
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 1;
    }
}

// LibRaw 0.20 overruns its own buffer when it unpacks an uncompressed preview whose tags are
// damaged (it allocates from one size and reads another). Only JPEG previews, which it copies by
// their stated length, are unpacked; telling them apart needs LibRaw's protected state.
class GuardedLibRaw : public LibRaw {
public:
    GuardedLibRaw() : LibRaw(LIBRAW_OPTIONS_NONE) {}
    bool PreviewIsJpeg() const { return write_thumb == &GuardedLibRaw::jpeg_thumb; }
    qint64 PreviewOffset() const { return libraw_internal_data.internal_data.toffset; }
};

// Opens the buffer and checks the sensor size before anything large is allocated.
std::unique_ptr<GuardedLibRaw> Open(const QByteArray& data, QString* error) {
    auto raw = std::make_unique<GuardedLibRaw>();
    raw->imgdata.params.max_raw_memory_mb = unsigned(kCodecMaxPixels * 8 / (1024 * 1024));
    if (data.isEmpty()) {
        Fail(error, QStringLiteral("The file is empty."));
        return nullptr;
    }
    // LibRaw only reads the buffer; its interface takes it as non-const.
    const int code = raw->open_buffer(const_cast<char*>(data.constData()), size_t(data.size()));
    if (code != LIBRAW_SUCCESS) {
        Fail(error, RawError(code));
        return nullptr;
    }
    const libraw_image_sizes_t& s = raw->imgdata.sizes;
    if (!codec::CheckSize(qMax(s.raw_width, s.width), qMax(s.raw_height, s.height), error))
        return nullptr;
    return raw;
}

QImage FromBitmap(const libraw_processed_image_t& p) {
    if (p.type != LIBRAW_IMAGE_BITMAP || p.bits != 8 || (p.colors != 3 && p.colors != 1) ||
        qsizetype(p.width) * p.height * p.colors > qsizetype(p.data_size))
        return QImage();
    QImage image(p.width, p.height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const unsigned char* in = p.data;
    for (int y = 0; y < p.height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < p.width; ++x, in += p.colors)
            line[x] = p.colors == 3 ? qRgb(in[0], in[1], in[2]) : qRgb(in[0], in[0], in[0]);
    }
    return image;
}

} // namespace

bool ReadRawHeader(const QByteArray& data, QSize& size, QString* error) {
    std::unique_ptr<GuardedLibRaw> raw = Open(data, error);
    if (!raw)
        return false;
    const libraw_image_sizes_t& s = raw->imgdata.sizes;
    // The development turns the picture upright; so does the size it reports.
    const bool turned = s.flip == 5 || s.flip == 6;
    size = turned ? QSize(s.height, s.width) : QSize(s.width, s.height);
    return codec::CheckSize(size.width(), size.height(), error);
}

bool DecodeRaw(const QByteArray& data, CodecPicture& out, QString* error) {
    out = CodecPicture();
    std::unique_ptr<GuardedLibRaw> raw = Open(data, error);
    if (!raw)
        return false;
    raw->imgdata.params.output_bps = 8;
    raw->imgdata.params.use_camera_wb = 1;
    int code = raw->unpack();
    if (code == LIBRAW_SUCCESS)
        code = raw->dcraw_process();
    if (code != LIBRAW_SUCCESS)
        return Fail(error, RawError(code));
    Processed picture(raw->dcraw_make_mem_image(&code));
    if (!picture)
        return Fail(error, RawError(code));
    out.image = FromBitmap(*picture);
    if (out.image.isNull())
        return Fail(error, QStringLiteral("The camera RAW picture could not be developed."));
    out.bpp = 24;
    out.fullSize = out.image.size();
    return true;
}

bool DecodeRawPreview(const QByteArray& data, CodecPicture& out, QString* error) {
    out = CodecPicture();
    std::unique_ptr<GuardedLibRaw> raw = Open(data, error);
    if (!raw)
        return false;
    const libraw_thumbnail_t& thumb = raw->imgdata.thumbnail;
    if (!raw->PreviewIsJpeg())
        return Fail(error, QStringLiteral("The camera RAW file has no JPEG preview."));
    if (thumb.tlength == 0 || raw->PreviewOffset() < 0 ||
        raw->PreviewOffset() + qint64(thumb.tlength) > data.size())
        return Fail(error, QStringLiteral("The camera RAW preview is damaged."));
    int code = raw->unpack_thumb();
    if (code != LIBRAW_SUCCESS)
        return Fail(error, QStringLiteral("The camera RAW file has no usable preview (%1).")
                               .arg(QString::fromUtf8(libraw_strerror(code))));
    Processed preview(raw->dcraw_make_mem_thumb(&code));
    if (!preview)
        return Fail(error, RawError(code));
    if (preview->type == LIBRAW_IMAGE_JPEG) {
        // Qt's reader checks the JPEG's own size against its allocation limit.
        out.image = QImage::fromData(preview->data, int(preview->data_size), "JPEG");
        if (!out.image.isNull())
            out.image = out.image.convertToFormat(QImage::Format_RGB32);
    }
    if (out.image.isNull())
        return Fail(error, QStringLiteral("The camera RAW preview is damaged."));
    // The embedded preview is stored as the sensor lies; the flip says how to show it.
    out.orientation = Orientation(raw->imgdata.sizes.flip);
    out.fullSize = QSize(raw->imgdata.sizes.width, raw->imgdata.sizes.height);
    out.bpp = 24;
    return true;
}
