#include "platform/image/JpegBandedDecode.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs: the message codes.
#include <jerror.h>

#include "platform/image/CxImage.h"
#include "platform/image/DecodeMemoryBudget.h"
#include "platform/image/JpegCodec.h"

namespace {

// No C++ object with a destructor lives between setjmp and a longjmp out of libjpeg: the decode
// itself runs in a plain function and the caller owns everything that needs freeing.
struct BandErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool damaged;
};

void OnError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<BandErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings about corrupt data make the decode fail, as the TurboJPEG decode does; libjpeg's
// "extraneous bytes before marker" is what many cameras write and is accepted.
void OnMessage(j_common_ptr cinfo, int level) {
    auto* errors = reinterpret_cast<BandErrors*>(cinfo->err);
    if (level < 0 && cinfo->err->msg_code != JWRN_EXTRANEOUS_DATA && !errors->damaged) {
        errors->damaged = true;
        (*cinfo->err->format_message)(cinfo, errors->message);
    }
}

enum class Outcome { Done, Damaged, Stopped, Failed };

struct BandJob {
    const QByteArray* data;
    int scaleDenom;
    bool fast;
    QImage* pixels;
    const std::function<bool()>* stop;
    QSize size;
    bool grey;
    std::vector<unsigned char>* inks; // one band of CMYK rows
};

bool IsCmyk(J_COLOR_SPACE space) {
    return space == JCS_CMYK || space == JCS_YCCK;
}

// Adobe files store the inks inverted, as every CMYK JPEG in the wild does.
void InksToRgb(const unsigned char* inks, QRgb* row, int width) {
    for (int x = 0; x < width; ++x, inks += 4)
        row[x] = qRgb(inks[0] * inks[3] / 255, inks[1] * inks[3] / 255, inks[2] * inks[3] / 255);
}

Outcome RunBands(jpeg_decompress_struct& cinfo, BandErrors& errors, BandJob& job) {
    if (setjmp(errors.jump))
        return Outcome::Failed;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(job.data->constData()),
                 static_cast<unsigned long>(job.data->size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(job.scaleDenom);
    if (job.fast) {
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
    }
    const bool cmyk = IsCmyk(cinfo.jpeg_color_space);
    job.grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    cinfo.out_color_space = job.grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(&cinfo);
    job.size = QSize(int(cinfo.output_width), int(cinfo.output_height));
    if (qint64(job.size.width()) * job.size.height() > kMaxImagePixels)
        return Outcome::Failed;
    QImage& pixels = *job.pixels;
    const QImage::Format format = job.grey ? QImage::Format_Indexed8 : QImage::Format_RGB32;
    if (pixels.size() != job.size || pixels.format() != format || !pixels.isDetached())
        pixels = QImage(job.size, format);
    if (pixels.isNull())
        return Outcome::Failed;
    const int width = job.size.width();
    if (cmyk)
        job.inks->resize(size_t(width) * 4 * JpegCodec::kBandRows);
    jpeg_start_decompress(&cinfo);
    // A band's rows go to libjpeg in one call, which fills as many as its row groups give each time
    // (row by row it would copy through its own buffers).
    JSAMPROW rows[JpegCodec::kBandRows];
    while (cinfo.output_scanline < cinfo.output_height) {
        if ((*job.stop)())
            return Outcome::Stopped;
        const int first = int(cinfo.output_scanline);
        const int count = std::min<int>(JpegCodec::kBandRows, int(cinfo.output_height) - first);
        for (int i = 0; i < count; ++i)
            rows[i] = cmyk ? job.inks->data() + size_t(i) * size_t(width) * 4 : pixels.scanLine(first + i);
        for (int done = 0; done < count;) {
            const JDIMENSION read = jpeg_read_scanlines(&cinfo, rows + done, JDIMENSION(count - done));
            if (read == 0)
                return Outcome::Damaged;
            done += int(read);
        }
        if (cmyk) {
            for (int i = 0; i < count; ++i)
                InksToRgb(rows[i], reinterpret_cast<QRgb*>(pixels.scanLine(first + i)), width);
        }
        if (errors.damaged)
            return Outcome::Damaged;
    }
    jpeg_finish_decompress(&cinfo);
    return errors.damaged ? Outcome::Damaged : Outcome::Done;
}

} // namespace

namespace JpegCodec {

bool DecodeBanded(const QByteArray& data, int scaleDenom, bool fast, QImage& pixels, ImageCodecInfo& info,
                  QSize& fullSize, QString& error, const std::function<bool()>& stop) {
    // The header facts (resolution, orientation) and the checks come from the markers first; a
    // thread that shares its decodes' memory waits here for its share.
    qint64 needed = 0;
    DecodeMemoryReservation reservation;
    if (!CheckDecode(data, scaleDenom, fullSize, info, needed, error) || !reservation.Reserve(needed, &error))
        return false;
    jpeg_decompress_struct cinfo{};
    BandErrors errors{};
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    std::vector<unsigned char> inks;
    BandJob job{&data, scaleDenom, fast, &pixels, &stop, QSize(), false, &inks};
    const Outcome outcome = RunBands(cinfo, errors, job);
    jpeg_destroy_decompress(&cinfo);
    switch (outcome) {
    case Outcome::Done:
        info.bpp = job.grey ? 8 : 24;
        info.numFrames = 1;
        return true;
    case Outcome::Stopped:
        // The buffer stays with the caller, who decides when to free it: freeing a full-size
        // buffer takes longer than the rest of the stop.
        error = QStringLiteral("The decode was stopped.");
        return false;
    case Outcome::Damaged:
        error = QStringLiteral("The JPEG data is damaged: %1").arg(QString::fromLocal8Bit(errors.message));
        break;
    case Outcome::Failed:
        error =
            errors.message[0]
                ? QStringLiteral("The JPEG data is damaged: %1").arg(QString::fromLocal8Bit(errors.message))
                : QStringLiteral("Not enough memory for the picture.");
        break;
    }
    pixels = QImage();
    return false;
}

} // namespace JpegCodec
