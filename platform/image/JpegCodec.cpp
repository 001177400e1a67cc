/*
 * Decodes, encodes and losslessly transforms JPEG data in memory, with TurboJPEG for decoding and
 * transforms, libjpeg for encoding and exiv2 for the EXIF block. Decode and Transform first walk
 * the markers with ScanMarkers, which yields size, orientation and a Frame; checks on these refuse
 * data that is too large, too short or has too many scans before a picture buffer is allocated.
 * Pixel transforms and EXIF orientations share one set of small matrices, from which UpdateExif
 * works out the orientation after a transform. Apart from the static codec table and the one-time
 * exiv2 setup, no state outlives a call.
 */
#include "platform/image/JpegCodec.h"

#include <QBuffer>
#include <QTransform>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include <exiv2/exiv2.hpp>
#include <jpeglib.h>
#include <turbojpeg.h>

#include "platform/image/CxImage.h"
#include "platform/image/DecodeMemory.h"
#include "platform/image/DecodeMemoryBudget.h"

namespace {

// Closes a TurboJPEG handle on each return path of its user; a tjhandle is a plain void pointer,
// hence the unique_ptr<void>.
struct TjHandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjHandleDeleter>;

QString TjError(tjhandle handle) {
    return QString::fromLocal8Bit(tjGetErrorStr2(handle));
}

// libjpeg reports damaged data as warnings and carries on with grey blocks. We refuse such a
// picture, except for stray bytes between markers, which many cameras write into sound files.
bool AcceptableWarning(tjhandle handle) {
    // TurboJPEG's error code only separates warnings from fatal errors, so the kind of warning has
    // to be told by libjpeg's message text. If the library worded it differently, files with stray
    // bytes would be refused as damaged.
    return tjGetErrorCode(handle) == TJERR_WARNING &&
           std::strstr(tjGetErrorStr2(handle), "extraneous bytes before marker") != nullptr;
}

// ---- markers ----

quint16 Get16(const uchar* p, bool bigEndian) {
    return bigEndian ? quint16(p[0] << 8 | p[1]) : quint16(p[1] << 8 | p[0]);
}

quint32 Get32(const uchar* p, bool bigEndian) {
    return bigEndian ? quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]
                     : quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

// The orientation tag of IFD0 in an APP1 EXIF payload (after "Exif\0\0"); 0 when absent.
int ExifOrientation(const uchar* tiff, qint64 size) {
    // A TIFF header is 8 bytes: two for the byte order, two for a fixed number, four for the
    // offset of IFD0.
    if (size < 8)
        return 0;
    bool big;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        big = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        big = true;
    else
        return 0;
    const quint32 ifd = Get32(tiff + 4, big);
    // The two bytes of the entry count must lie inside the block. The size is at least 8 here, so
    // the subtraction cannot wrap.
    if (ifd > quint64(size) - 2)
        return 0;
    const int count = Get16(tiff + ifd, big);
    for (int i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the count: tag, type, number of values, then the value at
        // offset 8. The sum is made in 64 bits because an offset near 4 GB from the file would
        // wrap in 32.
        const quint64 entry = quint64(ifd) + 2 + quint64(i) * 12;
        if (entry + 12 > quint64(size))
            return 0;
        if (Get16(tiff + entry, big) == 0x0112) {
            // A 16-bit value sits in the first two bytes of the four-byte value field in either
            // byte order, so it is read as 16 bits. Values outside 1..8 count as no orientation.
            const int value = Get16(tiff + entry + 8, big);
            return value >= 1 && value <= 8 ? value : 0;
        }
    }
    return 0;
}

// C4, C8 and CC lie in the range of the frame markers but start no frame: C4 holds Huffman tables,
// CC arithmetic coding conditions, and C8 is reserved.
bool IsFrameMarker(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// What the frame header tells of the coded data.
struct Frame {
    int components = 0;
    bool arithmetic = false;  // arithmetic coding (frame markers C9..CB, CD..CF)
    bool progressive = false; // frame markers C2, C6, CA, CE
    qint64 blocks = 0;        // 8 x 8 blocks of all components at full size
};

// The blocks of the components listed in a frame header segment (after its length).
qint64 BlocksOf(const uchar* s, int length, const QSize& size) {
    // The segment holds precision (1 byte), height (2), width (2) and the component count at s[5],
    // then three bytes a component: id, sampling factors (horizontal in the high four bits,
    // vertical in the low), quantisation table.
    const int count = s[5];
    // A list cut short gives 0 blocks, with which the size check in CheckDataHoldsFrame passes for
    // any data; the decoder then judges the header itself.
    if (length < 6 + 3 * count)
        return 0;
    int hMax = 1, vMax = 1;
    for (int i = 0; i < count; ++i) {
        hMax = qMax(hMax, s[6 + 3 * i + 1] >> 4);
        vMax = qMax(vMax, s[6 + 3 * i + 1] & 15);
    }
    qint64 blocks = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 h = qMax(1, s[6 + 3 * i + 1] >> 4), v = qMax(1, s[6 + 3 * i + 1] & 15);
        // A component is stored at its share of the largest sampling factor, rounded up. For 100 x
        // 50 pixels in 4:2:0 the first component has 13 * 7 = 91 blocks and the other two, 50 x 25
        // samples each, 7 * 4 = 28, so 147 in all.
        const qint64 width = (size.width() * h + hMax - 1) / hMax,
                     height = (size.height() * v + vMax - 1) / vMax;
        blocks += ((width + 7) / 8) * ((height + 7) / 8);
    }
    return blocks;
}

// Walks the markers up to the frame header: size, components, resolution and orientation.
bool ScanMarkers(QIODevice& in, QSize& size, ImageCodecInfo& info, Frame& frame, QString& error) {
    uchar b[2];
    if (in.read(reinterpret_cast<char*>(b), 2) != 2 || b[0] != 0xFF || b[1] != 0xD8) {
        error = QStringLiteral("Not a JPEG file.");
        return false;
    }
    for (;;) {
        int marker;
        // Skips whatever stands before the next 0xFF, so stray bytes between segments do no harm.
        do {
            if (in.read(reinterpret_cast<char*>(b), 1) != 1) {
                error = QStringLiteral("The JPEG file ends before its frame header.");
                return false;
            }
        } while (b[0] != 0xFF);
        // A marker may be preceded by any number of 0xFF fill bytes; the first other byte is the
        // marker code.
        do {
            if (in.read(reinterpret_cast<char*>(b), 1) != 1) {
                error = QStringLiteral("The JPEG file ends before its frame header.");
                return false;
            }
        } while (b[0] == 0xFF);
        marker = b[0];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        // End of image or start of scan: the coded data begins without a frame header before it,
        // so there is no size to be had.
        if (marker == 0xD9 || marker == 0xDA) {
            error = QStringLiteral("The JPEG file has no frame header.");
            return false;
        }
        if (in.read(reinterpret_cast<char*>(b), 2) != 2) {
            error = QStringLiteral("The JPEG file is truncated.");
            return false;
        }
        // The stored length counts its own two bytes; what remains is the payload, which may be
        // empty.
        const int length = (b[0] << 8 | b[1]) - 2;
        if (length < 0) {
            error = QStringLiteral("The JPEG file has a damaged marker.");
            return false;
        }
        const bool wanted = IsFrameMarker(marker) || marker == 0xE0 || marker == 0xE1;
        if (!wanted) {
            // Skipping instead of reading keeps large segments, such as colour profiles, out of
            // memory.
            if (!in.skip(length) && length > 0) {
                error = QStringLiteral("The JPEG file is truncated.");
                return false;
            }
            continue;
        }
        const QByteArray segment = in.read(length);
        if (segment.size() != length) {
            error = QStringLiteral("The JPEG file is truncated.");
            return false;
        }
        const uchar* s = reinterpret_cast<const uchar*>(segment.constData());
        if (IsFrameMarker(marker)) {
            if (length < 6) {
                error = QStringLiteral("The JPEG frame header is damaged.");
                return false;
            }
            // Height comes before width in the frame header.
            size = QSize(s[3] << 8 | s[4], s[1] << 8 | s[2]);
            frame.components = s[5];
            frame.arithmetic = marker >= 0xC9;
            // In the frame marker codes the low two bits tell the process: C2, C6, CA and CE all
            // end in binary 10.
            frame.progressive = (marker & 3) == 2;
            frame.blocks = BlocksOf(s, length, size);
            info.bpp = frame.components == 1 ? 8 : 24;
            if (size.isEmpty()) {
                error = QStringLiteral("The JPEG frame header gives no size.");
                return false;
            }
            // The walk ends at the frame header, so only resolution and EXIF segments that stand
            // before it are seen.
            return true;
        }
        if (marker == 0xE0 && length >= 12 && std::memcmp(s, "JFIF\0", 5) == 0) {
            // After "JFIF" and its zero byte come two version bytes, then the unit and the two
            // densities. Unit 1 is dots per inch, 2 dots per centimetre: 118 a centimetre becomes
            // 299.72, rounded to 300. Unit 0 gives only an aspect ratio, so the resolution stays
            // as it was.
            const int unit = s[7], x = s[8] << 8 | s[9], y = s[10] << 8 | s[11];
            if (unit == 1 || unit == 2) {
                info.xDpi = unit == 1 ? x : qRound(x * 2.54);
                // APP1 also carries XMP packets, so the "Exif" signature is checked; once an
                // orientation is found, later EXIF segments do not replace it.
                info.yDpi = unit == 1 ? y : qRound(y * 2.54);
            }
        } else if (marker == 0xE1 && length > 6 && std::memcmp(s, "Exif\0\0", 6) == 0 &&
                   info.orientation == 0) {
            info.orientation = ExifOrientation(s + 6, length - 6);
        }
    }
}

bool ScanMarkers(const QByteArray& data, QSize& size, ImageCodecInfo& info, Frame& frame, QString& error) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return ScanMarkers(buffer, size, info, frame, error);
}

// The number of scans: the start-of-scan markers between the segments and the coded data, which
// holds no marker but restarts (a 0xFF in it is followed by 0).
int CountScans(const QByteArray& data) {
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    int scans = 0;
    // Starts behind the two bytes of the start-of-image marker.
    qsizetype at = 2;
    while (at + 1 < size) {
        const auto* next = static_cast<const uchar*>(std::memchr(d + at, 0xFF, size_t(size - at)));
        if (!next)
            break;
        at = next - d;
        const int marker = at + 1 < size ? d[at + 1] : 0;
        // These codes carry no length. After a fill byte the search moves on by one, since the
        // second 0xFF may begin the real marker; a stuffed zero or a restart marker is stepped
        // over whole, by two.
        if (marker == 0xFF || marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 1 + (marker != 0xFF);
            continue;
        }
        if (marker == 0xD9 || at + 3 >= size)
            break;
        if (marker == 0xDA)
            ++scans;
        // The step is at least two bytes even when the length field says 0, so the loop always
        // ends; a length that points past the end makes the loop condition false.
        at += 2 + (d[at + 2] << 8 | d[at + 3]); // past the segment; a scan's coded data follows it
    }
    return scans;
}

// A progressive file is decoded from a buffer of all its coefficients, 64 of 16 bits a block.
constexpr qint64 kCoefficientBytesPerBlock = 128;

// More scans than any encoder writes: each one passes over the whole picture again, so a small
// file of thousands of scans would cost minutes.
constexpr int kMaxScans = 500;

// Refuses data that cannot hold the picture its frame header promises: Huffman coding spends at
// least one bit on every block (its DC code), so a file cut short or padded to a large size fails
// here, before the full-size picture is allocated. Arithmetic coding has no such floor.
bool CheckDataHoldsFrame(const QByteArray& data, const Frame& frame, QString& error) {
    // The 147 blocks of a 100 x 50 picture in 4:2:0 need at least 147 bits: 18 bytes (144 bits)
    // are refused, 19 (152 bits) go on to the decoder.
    if (!frame.arithmetic && qint64(data.size()) * 8 < frame.blocks) {
        error =
            QStringLiteral("The JPEG file is truncated: %1 bytes cannot hold its picture.").arg(data.size());
        return false;
    }
    if (CountScans(data) > kMaxScans) {
        error = QStringLiteral("The JPEG file has more than %1 scans.").arg(kMaxScans);
        return false;
    }
    return true;
}

// Runs a TurboJPEG call that stops at the first warning instead of filling the rest of a damaged
// picture with grey; a file whose only fault is the stray bytes we accept runs again to its end.
template <typename Call> int StopOnWarning(tjhandle handle, int flags, Call call) {
    const int result = call(flags | TJFLAG_STOPONWARNING);
    // The second call starts the work over from the first byte, so call must set up afresh
    // anything the first one changed. Its result may still be non-zero because of the accepted
    // warning, so callers ask AcceptableWarning again.
    return result != 0 && AcceptableWarning(handle) ? call(flags) : result;
}

bool CheckPixelCount(const QSize& size, QString& error) {
    // The product is taken in 64 bits: 65535 x 65535 does not fit in an int.
    if (qint64(size.width()) * size.height() > kMaxImagePixels) {
        error =
            QStringLiteral("The picture is too large (%1 x %2 pixels).").arg(size.width()).arg(size.height());
        return false;
    }
    return true;
}

QVector<QRgb> GreyTable() {
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

// Gives `pixels` the wanted size and format, keeping its buffer when it already has them.
bool PrepareTarget(QImage& pixels, const QSize& size, QImage::Format format) {
    // A buffer shared with another QImage is replaced too: writing to it would first make Qt copy
    // the old pixels, only for them to be overwritten.
    if (pixels.size() != size || pixels.format() != format || !pixels.isDetached()) {
        pixels = QImage(size, format);
        if (pixels.isNull())
            return false;
    }
    // A new Indexed8 image has no colour table, and the decoder writes grey values as indexes, so
    // index i must mean grey i.
    if (format == QImage::Format_Indexed8 && pixels.colorCount() != 256)
        pixels.setColorTable(GreyTable());
    return true;
}

// ---- encoding (libjpeg; no C++ object lives across its setjmp) ----

struct ErrorManager {
    // Must stay the first member: libjpeg knows only this part, and ErrorExit casts its address
    // back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's own handler, which ends the process. It must not return, so it saves the text
// and jumps back into CompressRaw.
void ErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Keeps libjpeg from printing its messages to stderr.
void SilentMessage(j_common_ptr) {}

// Plain data handed from Encode to CompressRaw. The QImage and QByteArray objects stay with
// Encode, so a longjmp passes over no destructor.
struct EncodeJob {
    const uchar* rows; // first row
    // Bytes from one row to the next. QImage pads rows to four bytes, so a grey picture 5 pixels
    // wide has a stride of 8 or more.
    qsizetype stride;
    int width;
    int height;
    bool grey;
    int quality;
    quint32 option;
    int xDpi;
    int yDpi;
    unsigned char* out; // malloc'd by libjpeg, freed by the caller
    unsigned long outSize;
    char message[JMSG_LENGTH_MAX];
};

bool CompressRaw(EncodeJob* job) {
    jpeg_compress_struct cinfo;
    ErrorManager manager;
    cinfo.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = ErrorExit;
    manager.base.output_message = SilentMessage;
    manager.message[0] = 0;
    // Returns 0 when first reached and non-zero when ErrorExit jumps here. The message is copied
    // into the job because manager ends with this function.
    if (setjmp(manager.jump)) {
        std::memcpy(job->message, manager.message, sizeof job->message);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job->out, &job->outSize);
    cinfo.image_width = JDIMENSION(job->width);
    cinfo.image_height = JDIMENSION(job->height);
    cinfo.input_components = job->grey ? 1 : 4;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // An RGB32 pixel is one 32-bit number 0xffRRGGBB, so its bytes lie as B, G, R, X here and as
    // X, R, G, B on a big-endian machine.
    cinfo.in_color_space = job->grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
#else
    cinfo.in_color_space = job->grey ? JCS_GRAYSCALE : JCS_EXT_XRGB;
#endif
    // Derives the settings from in_color_space, so it comes after that is set and before the calls
    // below, whose choices it would overwrite.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    if (!job->grey) {
        const bool full = job->option & ENCODE_SUBSAMPLE_444;
        const bool half = job->option & ENCODE_SUBSAMPLE_422;
        // Component 0 is the brightness, the two colour components keep factor 1. So 1 x 1 means
        // 4:4:4, 2 x 1 is 4:2:2 and 2 x 2 is 4:2:0. With both option bits set, 4:4:4 wins.
        cinfo.comp_info[0].h_samp_factor = full ? 1 : 2;
        cinfo.comp_info[0].v_samp_factor = full || half ? 1 : 2;
    }
    if (job->option & ENCODE_OPTIMIZE)
        cinfo.optimize_coding = TRUE;
    if (job->option & ENCODE_PROGRESSIVE)
        jpeg_simple_progression(&cinfo);
    cinfo.write_JFIF_header = TRUE;
    // Unit 1 is dots per inch. The JFIF fields hold 16 bits and must not be zero, hence the
    // bounds.
    cinfo.density_unit = 1;
    cinfo.X_density = UINT16(qBound(1, job->xDpi, 65535));
    cinfo.Y_density = UINT16(qBound(1, job->yDpi, 65535));
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The row is found through next_scanline, which jpeg_write_scanlines advances. The
        // const_cast only meets libjpeg's signature; the row is read, not written.
        JSAMPROW row = const_cast<JSAMPROW>(job->rows + qsizetype(cinfo.next_scanline) * job->stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes the rest of the coded data and sets the final buffer and size in the job, so it has
    // to run before the destroy call.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// ---- codec table entries ----

bool CodecDecode(const QByteArray& data, int frame, QImage& image, ImageCodecInfo& info, QString& error) {
    if (frame > 0) {
        error = QStringLiteral("A JPEG file has one picture.");
        return false;
    }
    // The codec interface has no place for the full size, which at scale 1 equals the size of the
    // image.
    QSize full;
    return JpegCodec::Decode(data, 1, false, image, info, full, error);
}

bool CodecEncode(const QImage& image, const ImageCodecInfo& info, quint32 option, QByteArray& out,
                 QString& error) {
    // The interface passes no quality, so files written through it get 90. An unknown resolution
    // (0) becomes 96 dpi in Encode.
    return JpegCodec::Encode(image, 90.0f, option, info.xDpi, info.yDpi, out, error);
}

// ---- transforms ----

// A transform as a 2 x 2 integer matrix acting on pixel offsets from the centre (y downwards).
struct Matrix {
    int a, b, c, d;
    // Applies o first, then this matrix. kLeft * kMirror gives {0, 1, 1, 0}, which swaps x and y:
    // the transpose.
    Matrix operator*(const Matrix& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d};
    }
    Matrix Inverse() const { return {a, c, b, d}; } // orthogonal
    bool operator==(const Matrix&) const = default;
};

constexpr Matrix kIdentity{1, 0, 0, 1};
constexpr Matrix kMirror{-1, 0, 0, 1};
constexpr Matrix kFlip{1, 0, 0, -1};
// Maps (x, y) to (-y, x). With y downwards the point above the centre, (0, -1), goes to (1, 0) on
// the right, a clockwise quarter turn.
constexpr Matrix kRight{0, -1, 1, 0};
constexpr Matrix kLeft{0, 1, -1, 0};
constexpr Matrix kHalf{-1, 0, 0, -1};

// EXIF orientation 1..8: from the stored picture to the picture as shown.
Matrix OrientationMatrix(int orientation) {
    switch (orientation) {
    case 2:
        return kMirror;
    case 3:
        return kHalf;
    case 4:
        return kFlip;
    case 5:
        return kLeft * kMirror;
    case 6:
        return kRight;
    case 7:
        return kRight * kMirror;
    case 8:
        return kLeft;
    // Orientation 0 (none) and values out of range are shown as stored, like 1.
    default:
        return kIdentity;
    }
}

// Has to describe the same movement as TransformPixels does for each code; otherwise the
// orientation written to the EXIF block would not match the pixels. Code 0 and unknown codes are
// the identity.
Matrix TransformMatrix(int code) {
    switch (code) {
    case TRANSFORM_MIRROR:
        return kMirror;
    case TRANSFORM_FLIP:
        return kFlip;
    case TRANSFORM_TRANSPOSE:
        return kLeft * kMirror;
    case TRANSFORM_TRANSVERSE:
        return kRight * kMirror;
    case TRANSFORM_ROTATE_RIGHT:
        return kRight;
    case TRANSFORM_ROTATE_180:
        return kHalf;
    case TRANSFORM_ROTATE_LEFT:
        return kLeft;
    default:
        return kIdentity;
    }
}

} // namespace

// Transforms decoded pixels; UpdateExif uses it for the thumbnail. Qt's positive angles turn
// clockwise on a y-down picture, and the two combined codes mirror before they rotate, in the
// order of the matrix products. An unknown code returns the picture unchanged.
QImage JpegCodec::TransformPixels(const QImage& image, int code) {
    switch (code) {
    case TRANSFORM_MIRROR:
        return image.mirrored(true, false);
    case TRANSFORM_FLIP:
        return image.mirrored(false, true);
    case TRANSFORM_TRANSPOSE:
        return image.mirrored(true, false).transformed(QTransform().rotate(-90));
    case TRANSFORM_TRANSVERSE:
        return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case TRANSFORM_ROTATE_RIGHT:
        return image.transformed(QTransform().rotate(90));
    case TRANSFORM_ROTATE_180:
        return image.transformed(QTransform().rotate(180));
    case TRANSFORM_ROTATE_LEFT:
        return image.transformed(QTransform().rotate(-90));
    default:
        return image;
    }
}

namespace {

// The codec runs on any thread and exiv2's XMP setup must not run twice at a time, so the first
// caller does it while others wait. Muting stops exiv2 from writing its warnings to stderr.
void InitialiseExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

// Where the APP1 EXIF segment of a JPEG file sits (marker included); false when it has none.
bool FindExifSegment(const QByteArray& jpeg, qsizetype& start, qsizetype& length) {
    const auto* d = reinterpret_cast<const uchar*>(jpeg.constData());
    const qsizetype size = jpeg.size();
    if (size < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    qsizetype pos = 2;
    // Expects one segment directly after another, without fill bytes; anything else ends the
    // search with false.
    while (pos + 4 <= size && d[pos] == 0xFF) {
        const int marker = d[pos + 1];
        if (marker == 0xDA || marker == 0xD9)
            return false;
        // Marker plus length field, which counts itself: a field of 16 gives a segment of 18
        // bytes. A result below 4 means a field too small to count itself.
        const qsizetype segment = 2 + (d[pos + 2] << 8 | d[pos + 3]);
        if (segment < 4 || pos + segment > size)
            return false;
        // Ten bytes are the marker, the length and the "Exif" signature with its two zeros; the
        // TIFF block that exiv2 reads starts at offset 10.
        if (marker == 0xE1 && segment >= 10 && std::memcmp(d + pos + 4, "Exif\0\0", 6) == 0) {
            start = pos;
            length = segment;
            return true;
        }
        pos += segment;
    }
    return false;
}

// Brings orientation, pixel dimensions and thumbnail of the EXIF block in line with pixels that
// went through `code`; newOrientation < 0 keeps the orientation as the transform implies. Only the
// EXIF segment is rewritten; the rest of the file is spliced around it.
bool UpdateExif(QByteArray& jpeg, int code, int newOrientation, const QSize& newSize, QString& error) {
    qsizetype start = 0, length = 0;
    if (!FindExifSegment(jpeg, start, length))
        return true;
    InitialiseExiv2();
    try {
        const auto* tiff = reinterpret_cast<const Exiv2::byte*>(jpeg.constData() + start + 10);
        Exiv2::ExifData exif;
        // The byte order found here goes back into encode below, so the block keeps the order it
        // was written in.
        const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(exif, tiff, uint32_t(length - 10));
        if (exif.empty())
            return true;
        auto orientation = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        const int before = orientation != exif.end() ? int(orientation->toLong()) : 1;
        const int after =
            newOrientation > 0 ? newOrientation : JpegCodec::OrientationAfterTransform(before, code);
        // A file without the tag gets one only if its value would differ from 1, which readers
        // assume anyway.
        if (orientation != exif.end() || after != 1)
            exif["Exif.Image.Orientation"] = uint16_t(after);
        // Size tags are updated where they exist but not added.
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end())
            exif["Exif.Photo.PixelXDimension"] = uint32_t(newSize.width());
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension")) != exif.end())
            exif["Exif.Photo.PixelYDimension"] = uint32_t(newSize.height());
        Exiv2::ExifThumb thumb(exif);
        // An own copy of the old thumbnail, taken before the EXIF data is changed. Thumbnails that
        // are not JPEG are left as they are.
        const Exiv2::DataBuf old = thumb.copy();
        if (old.size_ > 0 && std::strcmp(thumb.mimeType(), "image/jpeg") == 0) {
            QImage pixels;
            ImageCodecInfo info;
            QSize full;
            QString thumbError;
            const QByteArray oldBytes(reinterpret_cast<const char*>(old.pData_), int(old.size_));
            QByteArray newBytes;
            // The thumbnail is small, so it is decoded, turned and encoded again instead of
            // transformed losslessly, at 4:4:4 to lose no more colour detail.
            if (JpegCodec::Decode(oldBytes, 1, false, pixels, info, full, thumbError) &&
                JpegCodec::Encode(JpegCodec::TransformPixels(pixels, code), 90.0f, ENCODE_SUBSAMPLE_444, 72,
                                  72, newBytes, thumbError)) {
                thumb.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(newBytes.constData()),
                                       long(newBytes.size()));
            } else {
                thumb.erase(); // a thumbnail that no longer matches is worse than none
            }
        }
        // In-place updating keeps every byte it does not change (maker notes keep their offsets);
        // exiv2 rebuilds the block only when something grew, the thumbnail for instance.
        QByteArray payload = jpeg.mid(start + 10, length - 10);
        Exiv2::Blob blob;
        // For a non-intrusive write exiv2 patches payload itself and leaves blob empty; for an
        // intrusive one the whole new block is in blob and replaces payload.
        const Exiv2::WriteMethod method =
            Exiv2::ExifParser::encode(blob, reinterpret_cast<const Exiv2::byte*>(payload.data()),
                                      uint32_t(payload.size()), order, exif);
        if (method == Exiv2::wmIntrusive)
            payload = QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
        // The 16-bit length field counts itself (2), the signature (6) and the payload, so the
        // payload can have 65527 bytes at most.
        if (payload.isEmpty() || payload.size() + 8 > 0xFFFF) {
            error = QStringLiteral("The updated EXIF block does not fit in its segment.");
            return false;
        }
        QByteArray segment("\xFF\xE1", 2);
        const int segmentLength = int(payload.size()) + 8;
        // Lengths in JPEG segments are big-endian whatever order the EXIF block uses.
        segment += char(segmentLength >> 8);
        segment += char(segmentLength & 0xFF);
        segment += QByteArray("Exif\0\0", 6);
        segment += payload;
        jpeg.replace(start, length, segment);
        return true;
    } catch (const std::exception& e) {
        error = QStringLiteral("The EXIF block cannot be updated: %1").arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

} // namespace

namespace JpegCodec {

const ImageCodec* Codec() {
    // The pointer type in the table picks the QIODevice overload of ReadHeader. The entries for
    // several pages, all frames and a fitted rendition stay null.
    static const ImageCodec codec{&CodecDecode, &ReadHeader, &CodecEncode, nullptr};
    return &codec;
}

// Stops reading at the frame header; the Frame facts serve only the decode and transform checks
// and are dropped.
bool ReadHeader(QIODevice& in, QSize& size, ImageCodecInfo& info, QString& error) {
    Frame frame;
    return ScanMarkers(in, size, info, frame, error);
}

bool ReadHeader(const QByteArray& data, QSize& size, ImageCodecInfo& info, QString& error) {
    Frame frame;
    return ScanMarkers(data, size, info, frame, error);
}

// Picks the strongest reduction that still covers the box both ways, so the result is only ever
// shrunk further. For 6000 x 4000 and a box of 800 x 600, 1/8 gives 750 x 500, too small, and 1/4
// gives 1500 x 1000, so 4. A box larger than half the picture gives 1.
int ScaleDenomForBox(int fullWidth, int fullHeight, int boxWidth, int boxHeight) {
    for (int denom : {8, 4, 2}) {
        if ((fullWidth + denom - 1) / denom >= boxWidth && (fullHeight + denom - 1) / denom >= boxHeight)
            return denom;
    }
    return 1;
}

// The strongest reduction that is not smaller than the zoom: 0.3 lies above 1/8 and 1/4 but below
// 1/2, so it gives 2, and exactly 0.25 gives 4. Zooms above 1/2 and values out of range decode at
// full size.
int ScaleDenomForZoom(double zoom) {
    if (zoom <= 0 || zoom >= 1)
        return 1;
    for (int denom : {8, 4, 2}) {
        if (1.0 / denom >= zoom)
            return denom;
    }
    return 1;
}

bool CheckDecode(const QByteArray& data, int scaleDenom, QSize& fullSize, ImageCodecInfo& info,
                 qint64& needed, QString& error) {
    if (scaleDenom != 1 && scaleDenom != 2 && scaleDenom != 4 && scaleDenom != 8) {
        error = QStringLiteral("Unsupported JPEG scale 1/%1.").arg(scaleDenom);
        return false;
    }
    Frame frame;
    // The order matters: ScanMarkers fills the size and frame that the two checks use. The pixel
    // limit applies to the full size even for a reduced decode.
    if (!ScanMarkers(data, fullSize, info, frame, error) || !CheckPixelCount(fullSize, error) ||
        !CheckDataHoldsFrame(data, frame, error))
        return false;
    const qint64 width = (fullSize.width() + scaleDenom - 1) / scaleDenom;
    const qint64 height = (fullSize.height() + scaleDenom - 1) / scaleDenom;
    const bool grey = frame.components == 1, cmyk = frame.components == 4;
    // Estimates the bytes a decode needs: file, pixels, a second buffer of the same size for CMYK
    // inks, and coefficients for progressive files, which no scale reduces. A 6000 x 4000 picture
    // in 4:2:0 at 1/2 takes 3000 * 2000 * 4 = 24,000,000 bytes of pixels; if progressive, 562,500
    // blocks add 72,000,000.
    needed = data.size() + width * height * (grey ? 1 : 4) * (cmyk ? 2 : 1) +
             (frame.progressive ? frame.blocks * kCoefficientBytesPerBlock : 0);
    return true;
}

bool Decode(const QByteArray& data, int scaleDenom, bool fast, QImage& pixels, ImageCodecInfo& info,
            QSize& fullSize, QString& error) {
    qint64 needed = 0;
    DecodeMemoryReservation reservation;
    // Checks and reservation come before the decoder starts and before any pixel buffer is made;
    // the reservation object lives until the function returns.
    if (!CheckDecode(data, scaleDenom, fullSize, info, needed, error) || !reservation.Reserve(needed, &error))
        return false;
    TjHandle handle(tjInitDecompress());
    if (!handle) {
        error = QStringLiteral("The JPEG decoder cannot start.");
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const unsigned long length = static_cast<unsigned long>(data.size());
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    if (tjDecompressHeader3(handle.get(), bytes, length, &width, &height, &subsampling, &colourSpace) != 0) {
        error = TjError(handle.get());
        return false;
    }
    fullSize = QSize(width, height);
    const tjscalingfactor factor{1, scaleDenom};
    // TJSCALED rounds up, as the estimate in CheckDecode does: 1001 pixels at 1/8 become 126.
    const QSize size(TJSCALED(width, factor), TJSCALED(height, factor));
    const int flags = fast ? TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE : 0;
    const bool grey = colourSpace == TJCS_GRAY;
    const bool cmyk = colourSpace == TJCS_CMYK || colourSpace == TJCS_YCCK;
    if (!PrepareTarget(pixels, size, grey ? QImage::Format_Indexed8 : QImage::Format_RGB32)) {
        error =
            QStringLiteral("Not enough memory for a %1 x %2 picture.").arg(size.width()).arg(size.height());
        return false;
    }
    int result;
    if (cmyk) {
        // TurboJPEG does not turn CMYK into RGB: decode the inks and convert (Adobe files store
        // them inverted, which is what every CMYK JPEG in the wild does).
        std::vector<unsigned char> inks(size_t(size.width()) * size_t(size.height()) * 4);
        result = StopOnWarning(handle.get(), flags, [&](int f) {
            return tjDecompress2(handle.get(), bytes, length, inks.data(), size.width(), size.width() * 4,
                                 size.height(), TJPF_CMYK, f);
        });
        // After the accepted warning the second run has decoded to the end, so its inks are
        // converted as well.
        if (result == 0 || AcceptableWarning(handle.get())) {
            for (int y = 0; y < size.height(); ++y) {
                const unsigned char* s = inks.data() + size_t(y) * size_t(size.width()) * 4;
                QRgb* d = reinterpret_cast<QRgb*>(pixels.scanLine(y));
                // With inverted inks 255 means no ink, so each colour is its ink value dimmed by
                // black: 255 with a black value of 128 gives 255 * 128 / 255 = 128.
                for (int x = 0; x < size.width(); ++x, s += 4)
                    d[x] = qRgb(s[0] * s[3] / 255, s[1] * s[3] / 255, s[2] * s[3] / 255);
            }
        }
    } else {
        // The A formats fill the fourth byte with 0xFF, which RGB32 needs.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        const int format = grey ? TJPF_GRAY : TJPF_BGRA;
#else
        const int format = grey ? TJPF_GRAY : TJPF_ARGB;
#endif
        result = StopOnWarning(handle.get(), flags, [&](int f) {
            // The row pitch comes from the image because grey rows are padded. PrepareTarget left
            // the buffer unshared, so bits() makes no copy.
            return tjDecompress2(handle.get(), bytes, length, pixels.bits(), size.width(),
                                 int(pixels.bytesPerLine()), size.height(), format, f);
        });
    }
    if (result != 0 && !AcceptableWarning(handle.get())) {
        error = QStringLiteral("The JPEG data is damaged: %1").arg(TjError(handle.get()));
        // Drops the partly decoded picture, so the caller cannot show it by mistake.
        pixels = QImage();
        return false;
    }
    info.bpp = grey ? 8 : 24;
    info.numFrames = 1;
    return true;
}

bool Encode(const QImage& pixels, float quality, quint32 option, int xDpi, int yDpi, QByteArray& out,
            QString& error) {
    // Cleared first, so that a failed call leaves no bytes of an earlier picture.
    out.clear();
    if (pixels.isNull()) {
        error = QStringLiteral("There is no picture to write.");
        return false;
    }
    QImage source;
    bool grey = false;
    // An indexed picture whose palette is all grey is written with one component. The conversion
    // turns palette indexes into brightness, so the order of the palette does not matter. Other
    // formats are written in colour, even if their pixels happen to be grey.
    if (pixels.format() == QImage::Format_Indexed8 || pixels.format() == QImage::Format_Grayscale8) {
        bool isGrey = pixels.format() == QImage::Format_Grayscale8;
        if (!isGrey) {
            isGrey = pixels.allGray();
        }
        if (isGrey) {
            source = pixels.convertToFormat(QImage::Format_Grayscale8);
            grey = true;
        }
    }
    if (!grey)
        source = pixels.convertToFormat(QImage::Format_RGB32);
    if (source.isNull()) {
        error = QStringLiteral("Not enough memory to write the picture.");
        return false;
    }
    // Zeroed, so out is null and outSize 0, which makes jpeg_mem_dest allocate and grow the buffer
    // itself.
    EncodeJob job{};
    // The job only points into source, which must stay alive and unchanged until CompressRaw
    // returns.
    job.rows = source.constBits();
    job.stride = source.bytesPerLine();
    job.width = source.width();
    job.height = source.height();
    job.grey = grey;
    // Rounds to the nearest whole number and keeps it in libjpeg's range: 89.6 becomes 90, 0
    // becomes 1.
    job.quality = qBound(1, int(quality + 0.5f), 100);
    job.option = option;
    job.xDpi = xDpi > 0 ? xDpi : 96;
    job.yDpi = yDpi > 0 ? yDpi : 96;
    const bool ok = CompressRaw(&job);
    if (ok)
        out = QByteArray(reinterpret_cast<const char*>(job.out), qsizetype(job.outSize));
    else
        error = QStringLiteral("The JPEG encoder failed: %1").arg(QString::fromLocal8Bit(job.message));
    std::free(job.out);
    return ok && !out.isEmpty();
}

// Hands out the embedded JPEG thumbnail as it is stored, neither decoded nor turned. No EXIF
// block, no JPEG thumbnail and a block that exiv2 rejects all give false with an empty result.
bool ReadExifThumbnail(const QByteArray& jpeg, QByteArray& thumbnail) {
    thumbnail.clear();
    qsizetype start = 0, length = 0;
    if (!FindExifSegment(jpeg, start, length))
        return false;
    InitialiseExiv2();
    try {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(jpeg.constData() + start + 10),
                                  uint32_t(length - 10));
        Exiv2::ExifThumbC thumb(exif);
        const Exiv2::DataBuf data = thumb.copy();
        if (data.size_ <= 0 || std::strcmp(thumb.mimeType(), "image/jpeg") != 0)
            return false;
        thumbnail = QByteArray(reinterpret_cast<const char*>(data.pData_), qsizetype(data.size_));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int OrientationFromExif(const QByteArray& payload) {
    // The length 6 is given explicitly because the signature holds zero bytes, at which a plain C
    // string would end.
    if (payload.size() <= 6 || !payload.startsWith(QByteArray("Exif\0\0", 6)))
        return 0;
    return ExifOrientation(reinterpret_cast<const uchar*>(payload.constData()) + 6, payload.size() - 6);
}

// Finds the orientation N under which the transformed pixels look like the old view transformed by
// t: N * t = t * old, so N = t * old * inverse of t. Mirroring a picture of orientation 6 gives 8,
// since the quarter turn changes direction, while rotating it leaves 6.
int OrientationAfterTransform(int orientation, int code) {
    const Matrix t = TransformMatrix(code);
    const Matrix result = t * OrientationMatrix(orientation) * t.Inverse();
    // The eight matrices are closed under multiplication, so one of them matches.
    for (int o = 1; o <= 8; ++o) {
        if (OrientationMatrix(o) == result)
            return o;
    }
    return 1;
}

// The transform code whose result, shown with orientation 1, looks as the stored picture shown
// with `orientation`.
int TransformForOrientation(int orientation) {
    // Orientation 6 gives TRANSFORM_ROTATE_RIGHT. Orientation 1 or none is the identity, which no
    // code from 1 to 7 matches, so the result is 0: nothing to do.
    for (int code = TRANSFORM_MIRROR; code <= TRANSFORM_ROTATE_LEFT; ++code) {
        if (TransformMatrix(code) == OrientationMatrix(orientation))
            return code;
    }
    return 0;
}

// Works on the coded blocks without decoding to pixels, so the picture loses no quality. Code 0
// means: turn the picture upright by its own EXIF orientation. On failure out is empty.
bool Transform(const QByteArray& in, int code, QByteArray& out, QString& error) {
    out.clear();
    if (code < 0 || code > TRANSFORM_ROTATE_LEFT) {
        error = QStringLiteral("Unknown transform %1.").arg(code);
        return false;
    }
    QSize stored;
    ImageCodecInfo info;
    Frame frame;
    if (!ScanMarkers(in, stored, info, frame, error) || !CheckPixelCount(stored, error) ||
        !CheckDataHoldsFrame(in, frame, error))
        return false;
    int newOrientation = -1;
    if (code == 0) {
        // Already upright or without orientation: the bytes pass through unchanged.
        if (info.orientation <= 1) {
            out = in;
            return true;
        }
        code = TransformForOrientation(info.orientation);
        // The pixels themselves are now upright, so the tag must become 1. The rule of
        // OrientationAfterTransform would keep the old value here, and the picture would be turned
        // twice.
        newOrientation = 1;
    }
    TjHandle handle(tjInitTransform());
    if (!handle) {
        error = QStringLiteral("The JPEG transformer cannot start.");
        return false;
    }
    tjtransform transform{};
    transform.op = code; // our codes are TurboJPEG's TJXOP values
    // Partial blocks at an edge that the transform cannot move are cut off: a 4:2:0 picture 1001
    // pixels wide has 16-pixel units, so mirroring leaves 992.
    transform.options = TJXOPT_TRIM;
    // The transform writes straight into the result, sized for the worst case of the pixels plus
    // every marker of the source; only the pages it writes are ever touched.
    int width = 0, height = 0, subsampling = 0, colourSpace = 0;
    const auto* source = reinterpret_cast<const unsigned char*>(in.constData());
    if (tjDecompressHeader3(handle.get(), source, static_cast<unsigned long>(in.size()), &width, &height,
                            &subsampling, &colourSpace) != 0) {
        error = QStringLiteral("The JPEG data is damaged: %1").arg(TjError(handle.get()));
        return false;
    }
    const unsigned long bound = tjBufSize(width, height, subsampling);
    if (bound == static_cast<unsigned long>(-1)) {
        error = TjError(handle.get());
        return false;
    }
    out.resize(qsizetype(bound) + in.size());
    auto* result = reinterpret_cast<unsigned char*>(out.data());
    unsigned long resultSize = static_cast<unsigned long>(out.size());
    // The buffer belongs to the QByteArray, so TurboJPEG must not reallocate it; hence the flag
    // and the worst-case size.
    const int status = StopOnWarning(handle.get(), TJFLAG_NOREALLOC, [&](int flags) {
        // Goes in as the capacity and comes back as the bytes written, so a second run needs the
        // full size again.
        resultSize = static_cast<unsigned long>(out.size());
        return tjTransform(handle.get(), source, static_cast<unsigned long>(in.size()), 1, &result,
                           &resultSize, &transform, flags);
    });
    if ((status != 0 && !AcceptableWarning(handle.get())) || resultSize == 0) {
        error = QStringLiteral("The JPEG data is damaged: %1").arg(TjError(handle.get()));
        out.clear();
        return false;
    }
    out.resize(qsizetype(resultSize));
    qsizetype exifStart = 0, exifLength = 0;
    // The transform copies the source's markers, so an EXIF block in the source is here again with
    // its old values and has to be updated.
    if (!FindExifSegment(out, exifStart, exifLength))
        return true;
    // Reads the size from the result, since trimming and quarter turns change it; the EXIF
    // dimensions are set from it.
    if (tjDecompressHeader3(handle.get(), reinterpret_cast<const unsigned char*>(out.constData()),
                            static_cast<unsigned long>(out.size()), &width, &height, &subsampling,
                            &colourSpace) != 0) {
        error = TjError(handle.get());
        out.clear();
        return false;
    }
    // Takes the code actually applied, which for a call with code 0 is the one found from the
    // orientation, so that the thumbnail turns the same way as the picture.
    if (!UpdateExif(out, code, newOrientation, QSize(width, height), error)) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace JpegCodec
