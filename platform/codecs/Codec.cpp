/*
 * Sends each picture operation to the codec that handles the given format id and wraps whole-file
 * reading and writing around it. Decoding a file goes from disk to a byte array to CodecDecode;
 * encoding goes from images to a byte array to disk. The switches and the two capability functions
 * have to agree, since CodecDecodeFile refuses an id by CodecCanDecode before CodecDecode is
 * reached. Nothing is kept here between calls.
 */
#include "platform/codecs/Codec.h"

#include <QFile>
#include <QFileInfo>

#include "platform/codecs/CodecSupport.h"
#include "platform/image/PictureFile.h"
#include "platform/image/SafeFileWrite.h"

using codec::Fail;

namespace {

// Larger files are refused before they are read: no picture within kCodecMaxPixels needs more.
constexpr qint64 kMaxFileBytes = 2LL * 1024 * 1024 * 1024;

// These ids go to GraphicsMagick for both reading and writing, and the switches ask here in their
// default branch. Wmf is left out because it is only read: listing it would make CodecCanEncode
// accept it.
bool IsMagickFormat(int formatId) {
    switch (formatId) {
    case CodecFormat::Tga:
    case CodecFormat::Pcx:
    case CodecFormat::Ras:
    case CodecFormat::Wbmp:
    case CodecFormat::Pnm:
    case CodecFormat::Mng:
        return true;
    default:
        return false;
    }
}

QString Unsupported(int formatId, const char* what) {
    if (formatId == CodecFormat::Ska)
        return QStringLiteral("SKA pictures cannot be %1: the format has no public description.")
            .arg(QLatin1String(what));
    return QStringLiteral("Format %1 cannot be %2 here.").arg(formatId).arg(QLatin1String(what));
}

} // namespace

// An id added here needs a case in CodecDecode and CodecReadHeader as well, or both answer it with
// the unsupported message.
bool CodecCanDecode(int formatId) {
    switch (formatId) {
    case CodecFormat::Gif:
    case CodecFormat::Tiff:
    case CodecFormat::Wmf:
    case CodecFormat::Jp2:
    case CodecFormat::Jpc:
    case CodecFormat::Pgx:
    case CodecFormat::Jbg:
    case CodecFormat::Raw:
    case CodecFormat::Psd:
        return true;
    default:
        return IsMagickFormat(formatId);
    }
}

// Wmf, Raw and Psd are in the decoding list but not in this one, so they can be opened but not
// saved.
bool CodecCanEncode(int formatId) {
    switch (formatId) {
    case CodecFormat::Gif:
    case CodecFormat::Tiff:
    case CodecFormat::Jp2:
    case CodecFormat::Jpc:
    case CodecFormat::Pgx:
    case CodecFormat::Jbg:
        return true;
    default:
        return IsMagickFormat(formatId);
    }
}

bool CodecDecode(int formatId, const QByteArray& data, int frame, CodecPicture& out, QString* error) {
    out = CodecPicture();
    // Single-picture formats have only frame 0.
    const bool hasFrames =
        formatId == CodecFormat::Gif || formatId == CodecFormat::Tiff || formatId == CodecFormat::Mng;
    // The CodecCanDecode test lets an unsupported id pass on to the default branch, which names
    // the real cause: Ska with frame 3 is reported as a format that cannot be read, not as a
    // missing frame. Frame numbers of GIF, TIFF and MNG go to their decoders unchecked here.
    if (!hasFrames && frame != 0 && CodecCanDecode(formatId))
        return Fail(error, QStringLiteral("The file has no frame %1.").arg(frame));
    switch (formatId) {
    case CodecFormat::Gif:
        return DecodeGif(data, frame, out, error);
    case CodecFormat::Tiff:
        return DecodeTiff(data, frame, out, error);
    case CodecFormat::Jp2:
    case CodecFormat::Jpc:
        return DecodeJpeg2000(data, out, error);
    case CodecFormat::Jbg:
        return DecodeJbig(data, out, error);
    case CodecFormat::Pgx:
        return DecodePgx(data, out, error);
    case CodecFormat::Psd:
        return DecodePsd(data, out, error);
    case CodecFormat::Raw:
        return DecodeRaw(data, out, error);
    case CodecFormat::Wmf:
        return DecodeMagick(formatId, data, frame, out, error);
    default:
        if (IsMagickFormat(formatId))
            return DecodeMagick(formatId, data, frame, out, error);
        return Fail(error, Unsupported(formatId, "read"));
    }
}

bool CodecDecodeFile(int formatId, const QString& path, int frame, CodecPicture& out, QString* error) {
    out = CodecPicture();
    if (!CodecCanDecode(formatId))
        return Fail(error, Unsupported(formatId, "read"));
    QFile file;
    QString reason;
    if (!OpenPictureFile(path, file, reason))
        return Fail(error, QStringLiteral("%1 cannot be opened: %2").arg(path, reason));
    // Tested before readAll so that an oversized file is never loaded into memory; exactly 2 GiB
    // still passes.
    if (file.size() > kMaxFileBytes)
        return Fail(error, QStringLiteral("%1 is too large to open.").arg(path));
    const QByteArray data = file.readAll();
    // readAll returns what it got without signalling an error, so a read that stopped early shows
    // only as a length that differs from the file's.
    if (data.size() != file.size())
        return Fail(error, QStringLiteral("%1 could not be read: %2").arg(path, file.errorString()));
    return CodecDecode(formatId, data, frame, out, error);
}

bool CodecReadHeader(int formatId, const QByteArray& data, QSize& size, int& frameCount, QString* error) {
    // Only the TIFF reader is handed frameCount to overwrite; for the other formats it stays 1.
    frameCount = 1;
    switch (formatId) {
    case CodecFormat::Gif:
        return ReadGifHeader(data, size, error);
    case CodecFormat::Tiff:
        return ReadTiffHeader(data, size, frameCount, error);
    case CodecFormat::Jp2:
    case CodecFormat::Jpc:
        return ReadJpeg2000Header(data, size, error);
    case CodecFormat::Jbg:
        return ReadJbigHeader(data, size, error);
    case CodecFormat::Psd:
        return ReadPsdHeader(data, size, error);
    case CodecFormat::Raw:
        return ReadRawHeader(data, size, error);
    case CodecFormat::Pgx: {
        // The header is text of no fixed length; the samples are few enough to decode.
        CodecPicture picture;
        if (!DecodePgx(data, picture, error))
            return false;
        size = picture.image.size();
        return true;
    }
    case CodecFormat::Wmf:
        return ReadMagickHeader(formatId, data, size, error);
    default:
        if (IsMagickFormat(formatId))
            return ReadMagickHeader(formatId, data, size, error);
        return Fail(error, Unsupported(formatId, "read"));
    }
}

bool CodecEncode(int formatId, const QImage& image, const CodecOptions& options, QByteArray& out,
                 QString* error) {
    switch (formatId) {
    case CodecFormat::Gif:
        return EncodeGif(image, options, out, error);
    case CodecFormat::Tiff:
        return EncodeTiff({image}, options, out, error);
    case CodecFormat::Jp2:
    case CodecFormat::Jpc:
        // The format id alone chooses between container and bare code stream here, as no path is
        // known.
        return EncodeJpeg2000(image, formatId == CodecFormat::Jp2, options, out, error);
    case CodecFormat::Jbg:
        return EncodeJbig(image, out, error);
    case CodecFormat::Pgx:
        return EncodePgx(image, out, error);
    default:
        if (IsMagickFormat(formatId))
            return EncodeMagick(formatId, image, out, error);
        return Fail(error, Unsupported(formatId, "written"));
    }
}

// Encoding finishes in memory before the target is touched, so a failing encoder leaves an
// existing file as it was. Only TIFF gets all the pages; other formats save the first and ignore
// the rest.
bool CodecEncodeFile(int formatId, const QList<QImage>& pages, const QString& path,
                     const CodecOptions& options, QString* error) {
    if (pages.isEmpty())
        return Fail(error, QStringLiteral("There is no picture to save."));
    QByteArray bytes;
    bool encoded;
    if (formatId == CodecFormat::Tiff) {
        encoded = EncodeTiff(pages, options, bytes, error);
    } else if (formatId == CodecFormat::Jp2) {
        // Format 11 covers both .jp2 files and bare .j2k code streams; the extension says which.
        const bool codeStream =
            QFileInfo(path).suffix().compare(QLatin1String("j2k"), Qt::CaseInsensitive) == 0;
        // A path ending in .j2k or .J2K gives a bare stream; another suffix, or none, gives a JP2
        // container. Jpc does not come this way: CodecEncode writes it bare whatever the
        // extension.
        encoded = EncodeJpeg2000(pages.first(), !codeStream, options, bytes, error);
    } else {
        encoded = CodecEncode(formatId, pages.first(), options, bytes, error);
    }
    if (!encoded)
        return false;
    // Written beside the target and renamed over it only when complete.
    QString reason;
    if (!WriteFileReplacing(path, bytes, &reason))
        return Fail(error, QStringLiteral("%1 could not be written: %2").arg(path, reason));
    return true;
}
