/*
 * Loads JPEG files at reduced scale into picture objects, and rewrites JPEG files through lossless
 * transforms. The loaders all go through LoadReduced, which reads the file, parses its header,
 * asks a functor for the scale denominator, decodes and hands the pixels to the picture. File
 * bytes and the pixels of a stopped decode sit in thread-local buffers that outlive the call, so
 * ReleaseStoppedBuffer frees only what the calling thread kept.
 */
#include "platform/image/CxImageJPG.h"

#include <QFile>

#include <memory>
#include <utility>

#include "platform/image/CxImage.h"
#include "platform/image/JpegBandedDecode.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PictureFile.h"
#include "platform/image/SafeFileWrite.h"

namespace {

bool ReadWholeFile(const QString& path, QByteArray& data, QString& error) {
    return ReadPictureFile(path, CXIMAGE_FORMAT_JPG, data, error);
}

// Thumbnail passes read thousands of files on the same threads: each thread keeps its read buffer,
// as a fresh multi-megabyte allocation costs more to touch than the reduced decode itself.
bool ReadIntoReusedBuffer(const QString& path, QByteArray& buffer, QString& error) {
    constexpr qint64 kKeptBufferLimit = 64 * 1024 * 1024;
    QFile file;
    if (!OpenPictureFile(path, file, error))
        return false;
    const qint64 size = file.size();
    if (size <= 0 || size > kKeptBufferLimit)
        return ReadWholeFile(path, buffer, error);
    if (!CheckPictureStart(file, CXIMAGE_FORMAT_JPG, error))
        return false;
    // Capacity gained through reserve is kept when a later resize asks for less: after an 8 MB
    // file, a 3 MB one on this thread needs no new allocation.
    if (buffer.capacity() < size)
        buffer.reserve(size);
    buffer.resize(size);
    const qint64 got = file.read(buffer.data(), size);
    if (got <= 0) {
        error = got < 0 ? file.errorString() : QStringLiteral("The file is empty.");
        return false;
    }
    buffer.resize(got); // a file that shrank meanwhile
    return true;
}

QByteArray& ThreadReadBuffer() {
    thread_local QByteArray buffer;
    return buffer;
}

// The pixel buffer of this thread's last stopped decode, kept until ReleaseStoppedBuffer.
QImage& ThreadStoppedBuffer() {
    thread_local QImage buffer;
    return buffer;
}

// Decodes path at the reduction that chooseDenom picks from the stored size and orientation.
template <typename Choose>
CxImage* LoadReduced(const QString& path, bool fast, int* fullWidth, int* fullHeight, CxImage* fill,
                     Choose chooseDenom) {
    QByteArray& data = ThreadReadBuffer();
    QString error;
    QSize stored;
    ImageCodecInfo header;
    if (fill && fill->GetEscape())
        return nullptr;
    if (!ReadIntoReusedBuffer(path, data, error) || !JpegCodec::ReadHeader(data, stored, header, error)) {
        if (fill) {
            fill->Destroy();
            fill->SetLastError(error);
        }
        return nullptr;
    }
    const int denom = chooseDenom(stored, header.orientation);
    std::unique_ptr<CxImage> made;
    CxImage* target = fill;
    if (!target) {
        made = std::make_unique<CxImage>();
        target = made.get();
    }
    // Moving the image out instead of copying it adds no second reference, which would make the
    // first write detach into a new allocation. Until SetDecoded takes the result, target holds no
    // pixels.
    QImage pixels = std::exchange(target->QImagePixels(), QImage()); // keeps its buffer for reuse
    ImageCodecInfo info;
    QSize full;
    // A picture given to fill may be escaped from another thread while it decodes: decode it in
    // bands and look at its escape flag between them.
    const bool decoded = fill ? JpegCodec::DecodeBanded(data, denom, fast, pixels, info, full, error,
                                                        [fill] { return fill->GetEscape() != 0; })
                              : JpegCodec::Decode(data, denom, fast, pixels, info, full, error);
    // The second look at the flag tells a stop from a decode error, whose buffer is freed on
    // return. Each thread keeps one image, so a later stop replaces the earlier one.
    if (!decoded && fill && fill->GetEscape() != 0)
        ThreadStoppedBuffer() = std::move(pixels);
    if (!decoded || !target->SetDecoded(std::move(pixels), info, CXIMAGE_FORMAT_JPG)) {
        target->Destroy();
        target->SetLastError(error);
        return nullptr;
    }
    if (fullWidth)
        *fullWidth = full.width();
    if (fullHeight)
        *fullHeight = full.height();
    // A picture made here now belongs to the caller; with fill, made is empty and this does
    // nothing.
    made.release();
    return target;
}

auto FitBox(int boxWidth, int boxHeight) {
    return [=](const QSize& stored, int orientation) {
        // Orientations 5 to 8 show the picture turned by a quarter, so the box is swapped to match
        // the stored axes. A 4000 x 3000 file with orientation 6 and a 200 x 100 box is measured
        // as 4000 x 3000 against 100 x 200.
        const bool sideways = orientation >= 5 && orientation <= 8;
        return JpegCodec::ScaleDenomForBox(stored.width(), stored.height(), sideways ? boxHeight : boxWidth,
                                           sideways ? boxWidth : boxHeight);
    };
}

// The functor writes *scale when LoadReduced calls it, after the header is read and before the
// decode. A denominator of 4 gives 0.25; an unreadable header leaves *scale as it was.
auto FitZoom(double zoom, double* scale) {
    return [=](const QSize&, int) {
        const int denom = JpegCodec::ScaleDenomForZoom(zoom);
        if (scale)
            *scale = 1.0 / denom;
        return denom;
    };
}

} // namespace

void CxImageJPG::ReleaseStoppedBuffer() {
    ThreadStoppedBuffer() = QImage();
}

CxImage* CxImageJPG::LoadImageW(const QString& path, int boxWidth, int boxHeight, int* fullWidth,
                                int* fullHeight) {
    return LoadReduced(path, false, fullWidth, fullHeight, nullptr, FitBox(boxWidth, boxHeight));
}

CxImage* CxImageJPG::LoadImageW(const QString& path, double zoom, double* scale, int* fullWidth,
                                int* fullHeight) {
    return LoadReduced(path, false, fullWidth, fullHeight, nullptr, FitZoom(zoom, scale));
}

CxImage* CxImageJPG::LoadImage4Raw(const QString& path, int boxWidth, int boxHeight, int* fullWidth,
                                   int* fullHeight, CxImage* fill) {
    return LoadReduced(path, true, fullWidth, fullHeight, fill, FitBox(boxWidth, boxHeight));
}

CxImage* CxImageJPG::LoadImage4Raw(const QString& path, double zoom, double* scale, int* fullWidth,
                                   int* fullHeight, CxImage* fill) {
    return LoadReduced(path, true, fullWidth, fullHeight, fill, FitZoom(zoom, scale));
}

bool CxImageJPG::LosslessTranforms(const QString& path, int code, const QString& outPath, QString* error) {
    QByteArray in;
    QByteArray out;
    QString message;
    // The input is wholly in memory before the write, so path can be its own target. The chain
    // ends at the first step that fails, so nothing is written unless the transform succeeded.
    const bool ok = ReadWholeFile(path, in, message) && JpegCodec::Transform(in, code, out, message) &&
                    WriteFileReplacing(outPath.isEmpty() ? path : outPath, out, &message);
    if (!ok && error)
        *error = message;
    return ok;
}
