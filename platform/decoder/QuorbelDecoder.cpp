// The decoder process: runs GraphicsMagick's decoders for the program, one job at a time, so that
// whatever they do to a hostile file ends here. Started by `MagickDecoderPool` with its socket as
// descriptor 3; it answers requests until the program closes that socket (or kills it).
//
// Each job may grow the process's address space by the memory limit it carries and no more, so an
// allocation past it fails inside the decoder, which reports the failure like any other; the
// program times the job itself and kills a process that is late.
#include <QByteArray>
#include <QImage>

#include <omp.h>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/codecs/Codec.h"
#include "platform/codecs/MagickCodec.h"
#include "platform/codecs/MagickDecoderProtocol.h"
#include "platform/image/DecodeMemory.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator would end the process at the memory limit instead of failing the
// allocation as the decoders expect.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

namespace {

// Larger files are never sent: no picture within kCodecMaxPixels needs more.
constexpr qint64 kMaxRequestBytes = 2LL * 1024 * 1024 * 1024;

qint64 AddressSpaceInUse() {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return qint64(pages) * sysconf(_SC_PAGESIZE);
}

// Holds the address space to what the process uses now plus `bytes` while it lives.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(qint64 bytes) {
        getrlimit(RLIMIT_AS, &m_saved);
        rlimit job = m_saved;
        const rlim_t wanted = rlim_t(AddressSpaceInUse() + bytes);
        if (m_saved.rlim_max == RLIM_INFINITY || wanted < m_saved.rlim_max)
            job.rlim_cur = wanted;
        setrlimit(RLIMIT_AS, &job);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_saved); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit m_saved{};
};

DecoderReply Run(const DecoderRequest& request, const QByteArray& data, CodecPicture& picture,
                 QString& error) {
    DecoderReply reply;
    SetDecodeMemoryLimit(request.memoryLimit);
    AddressSpaceLimit limit(request.memoryLimit);
    if (request.job == DecoderJob::ReadHeader) {
        QSize size;
        reply.ok = ReadMagickHeaderInProcess(request.formatId, data, size, &error);
        reply.width = size.width();
        reply.height = size.height();
        return reply;
    }
    reply.ok = DecodeMagickInProcess(request.formatId, data, request.frame, picture, &error);
    if (!reply.ok)
        return reply;
    WriteReplyFields(picture, reply);
    return reply;
}

bool Answer(DecoderReply reply, const CodecPicture& picture, QString error) {
    int rows = -1;
    if (reply.ok && reply.format != QImage::Format_Invalid) {
        rows = MemoryFileOf(picture.image.constBits(), std::size_t(picture.image.sizeInBytes()));
        if (rows < 0) {
            reply = DecoderReply();
            error = QStringLiteral("Not enough memory to hand the picture back.");
        }
    }
    const QByteArray reason = reply.ok ? QByteArray() : error.toUtf8().left(kMaxDecoderErrorLength);
    reply.errorLength = int(reason.size());
    const QList<QRgb> colours = reply.ok ? picture.image.colorTable() : QList<QRgb>();
    const DecoderDeadline noDeadline;
    const bool sent =
        SendRecord(kDecoderSocket, &reply, sizeof reply, rows, noDeadline) == TransferResult::Done &&
        SendAll(kDecoderSocket, reason.constData(), std::size_t(reason.size()), noDeadline) ==
            TransferResult::Done &&
        SendAll(kDecoderSocket, colours.constData(), std::size_t(colours.size()) * sizeof(QRgb),
                noDeadline) == TransferResult::Done;
    if (rows >= 0)
        ::close(rows);
    return sent;
}

// The next request and the file's bytes; false when the program has gone or broke the protocol.
bool NextRequest(DecoderRequest& request, QByteArray& data) {
    int bytes = -1;
    bool read = ReceiveRecord(kDecoderSocket, &request, sizeof request, bytes, DecoderDeadline()) ==
                    TransferResult::Done &&
                request.magic == kDecoderMagic && request.dataSize >= 0 &&
                request.dataSize <= kMaxRequestBytes && (bytes >= 0 || request.dataSize == 0);
    if (read) {
        data = QByteArray(qsizetype(request.dataSize), Qt::Uninitialized);
        read = request.dataSize == 0 || ReadMemoryFile(bytes, data.data(), std::size_t(data.size()));
    }
    if (bytes >= 0)
        ::close(bytes);
    return read;
}

} // namespace

int main() {
    // A decoder that crashes leaves no core file behind, and jobs run side by side in separate
    // processes, so one needs no OpenMP team of its own.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    omp_set_num_threads(1);
    for (;;) {
        DecoderRequest request;
        QByteArray data;
        if (!NextRequest(request, data))
            return 0;
        CodecPicture picture;
        QString error;
        const DecoderReply reply = Run(request, data, picture, error);
        if (!Answer(reply, picture, error))
            return 0;
    }
}
