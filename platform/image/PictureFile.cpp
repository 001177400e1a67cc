#include "platform/image/PictureFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/image/CxImage.h"
#include "platform/image/DecodeMemory.h"
#include "platform/image/JpegCodec.h"

namespace {

QString SystemError(int code) {
    return QString::fromStdString(std::generic_category().message(code));
}

// Whether the first bytes can begin a file of the format; formats without a signature pass.
bool SignatureMatches(int formatId, const QByteArray& head) {
    auto starts = [&head](const char* bytes, qsizetype length) {
        return head.startsWith(QByteArray::fromRawData(bytes, length));
    };
    switch (formatId) {
    case CXIMAGE_FORMAT_BMP:
        return starts("BM", 2);
    case CXIMAGE_FORMAT_GIF:
        return starts("GIF8", 4);
    case CXIMAGE_FORMAT_PNG:
        return starts("\x89PNG\r\n\x1a\n", 8);
    case CXIMAGE_FORMAT_ICO:
        return starts("\0\0\1\0", 4) || starts("\0\0\2\0", 4);
    case CXIMAGE_FORMAT_TIF:
        return starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4);
    case CXIMAGE_FORMAT_JP2:
    case CXIMAGE_FORMAT_JPC:
        return starts("\0\0\0\x0cjP  \r\n\x87\n", 12) || starts("\xff\x4f\xff\x51", 4);
    case CXIMAGE_FORMAT_PGX:
        return starts("PG", 2);
    case CXIMAGE_FORMAT_PNM:
        return head.size() >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7';
    case CXIMAGE_FORMAT_RAS:
        return starts("\x59\xa6\x6a\x95", 4);
    case CXIMAGE_FORMAT_MNG:
        return starts("\x8aMNG\r\n\x1a\n", 8);
    case CXIMAGE_FORMAT_PSD:
        return starts("8BPS", 4);
    case CXIMAGE_FORMAT_PCX:
        return starts("\x0a", 1);
    default:
        return !head.isEmpty();
    }
}

} // namespace

bool OpenPictureFile(const QString& path, QFile& file, QString& error) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? QStringLiteral("The path names a folder, not a picture.")
                                      : QStringLiteral("The path names no regular file.");
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = SystemError(errno);
        ::close(fd);
        return false;
    }
    return true;
}

bool CheckPictureStart(QFile& file, int formatId, QString& error) {
    bool ok;
    if (formatId == CXIMAGE_FORMAT_JPG) {
        QSize size;
        ImageCodecInfo info;
        ok = JpegCodec::ReadHeader(file, size, info, error);
        if (ok && qint64(size.width()) * size.height() > kMaxImagePixels) {
            error = QStringLiteral("The picture is too large (%1 x %2 pixels).")
                        .arg(size.width())
                        .arg(size.height());
            ok = false;
        }
    } else {
        ok = formatId == CXIMAGE_FORMAT_UNKNOWN || SignatureMatches(formatId, file.peek(16));
        if (!ok)
            error = QStringLiteral("The file's content does not match its format.");
    }
    return file.seek(0) && ok;
}

bool ReadPictureFile(const QString& path, int formatId, QByteArray& data, QString& error) {
    QFile file;
    if (!OpenPictureFile(path, file, error))
        return false;
    if (file.size() == 0) {
        error = QStringLiteral("The file is empty.");
        return false;
    }
    if (!FitsDecodeMemory(file.size(), &error) || !CheckPictureStart(file, formatId, error))
        return false;
    data = file.readAll();
    if (data.size() != file.size()) {
        error = file.errorString();
        return false;
    }
    return true;
}
