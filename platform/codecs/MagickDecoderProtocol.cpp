/*
 * Moves fixed-size records, plain bytes and file descriptors over a socket, and packs bulk data
 * into sealed memory files. Sending and receiving share one loop, `Transfer`, which tries first
 * and waits in `WaitReady` only when the socket would block; the record functions attach or
 * collect a descriptor with the first byte and leave the rest to that loop. Both ends must send
 * and read the same pieces in the same order, since the stream itself marks no boundaries. After a
 * result other than `Done` a piece may be half through, so the socket cannot be used for another
 * message.
 */
#include "platform/codecs/MagickDecoderProtocol.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/codecs/Codec.h"

namespace {

// Waits until the socket is ready for `events`; false when the deadline passes first.
bool WaitReady(int fd, short events, const DecoderDeadline& deadline) {
    // The time left is worked out anew on each round, so interrupting signals do not lengthen the
    // wait. Without a deadline the timeout stays -1 and poll waits without limit.
    for (;;) {
        int timeout = -1;
        if (deadline) {
            // Rounded up, so 0.4 ms left becomes a wait of 1 ms; rounding down would give 0 and
            // report lateness too early.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            // poll takes an int. A longer wait is cut to `INT_MAX` ms, and the loop then goes on
            // with what is left.
            timeout = int(qMin<qint64>(left.count(), INT_MAX));
        }
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, timeout);
        if (n > 0)
            return true; // errors and hang-ups show in the transfer that follows
        if (n < 0 && errno != EINTR)
            return true;
    }
}

template <typename Step>
TransferResult Transfer(int fd, char* bytes, std::size_t size, short events, const DecoderDeadline& deadline,
                        const Step& step) {
    // A size of 0 is `Done` without a system call. The deadline is looked at only when the socket
    // would block, so data already waiting is still taken after it has passed.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = step(fd, bytes + done, size - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        // recv returns 0 when the other end has closed and everything it sent has been read.
        if (n == 0)
            return TransferResult::Closed;
        if (errno == EINTR)
            continue;
        if (errno == EPIPE || errno == ECONNRESET)
            return TransferResult::Closed;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return TransferResult::Failed;
        if (!WaitReady(fd, events, deadline))
            return TransferResult::Late;
    }
    return TransferResult::Done;
}

} // namespace

TransferResult SendAll(int fd, const void* data, std::size_t size, const DecoderDeadline& deadline) {
    // The cast only serves the shared loop; send does not write to the data. `MSG_NOSIGNAL` turns
    // a vanished peer into EPIPE, where SIGPIPE would by default end this process.
    return Transfer(fd, static_cast<char*>(const_cast<void*>(data)), size, POLLOUT, deadline,
                    [](int f, char* b, std::size_t n) { return ::send(f, b, n, MSG_NOSIGNAL); });
}

TransferResult ReceiveAll(int fd, void* data, std::size_t size, const DecoderDeadline& deadline) {
    return Transfer(fd, static_cast<char*>(data), size, POLLIN, deadline,
                    [](int f, char* b, std::size_t n) { return ::recv(f, b, n, 0); });
}

TransferResult SendRecord(int fd, const void* record, std::size_t size, int carried,
                          const DecoderDeadline& deadline) {
    // Without a descriptor the bytes on the socket are the same, and `ReceiveRecord` reports -1.
    // The sender keeps its own descriptor in both cases, as the kernel gives the receiver a new
    // one. `size` must be at least 1.
    if (carried < 0)
        return SendAll(fd, record, size, deadline);
    // The descriptor rides on the first byte; the rest of the record follows as plain bytes.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    // With a single byte the call either sends everything, descriptor included, or nothing, so a
    // retry cannot pass the descriptor twice.
    iovec first{const_cast<void*>(record), 1};
    msghdr message{};
    message.msg_iov = &first;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &carried, sizeof(int));
    for (;;) {
        const ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (n == 1)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitReady(fd, POLLOUT, deadline))
            continue;
        // Reached only when `WaitReady` has just said that the deadline passed.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return TransferResult::Late;
        return n < 0 && (errno == EPIPE || errno == ECONNRESET) ? TransferResult::Closed
                                                                : TransferResult::Failed;
    }
    return SendAll(fd, static_cast<const char*>(record) + 1, size - 1, deadline);
}

TransferResult ReceiveRecord(int fd, void* record, std::size_t size, int& carried,
                             const DecoderDeadline& deadline) {
    // Set before any return, so the caller can tell whether one arrived. If it did, the caller
    // owns it and must close it, even when the rest of the record fails.
    carried = -1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    iovec first{record, 1};
    msghdr message{};
    message.msg_iov = &first;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    for (;;) {
        // Close-on-exec is set as the descriptor arrives; set later, a program started meanwhile
        // by another thread could inherit it.
        const ssize_t n = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
        if (n == 1)
            break;
        if (n == 0)
            return TransferResult::Closed;
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitReady(fd, POLLIN, deadline))
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return TransferResult::Late;
        return errno == ECONNRESET ? TransferResult::Closed : TransferResult::Failed;
    }
    // More descriptors than the one room for are closed by the kernel (MSG_CTRUNC).
    for (cmsghdr* h = CMSG_FIRSTHDR(&message); h; h = CMSG_NXTHDR(&message, h)) {
        // The length must fit exactly one descriptor, since only one int is copied out.
        if (h->cmsg_level == SOL_SOCKET && h->cmsg_type == SCM_RIGHTS && h->cmsg_len == CMSG_LEN(sizeof(int)))
            std::memcpy(&carried, CMSG_DATA(h), sizeof(int));
    }
    return ReceiveAll(fd, static_cast<char*>(record) + 1, size - 1, deadline);
}

int MemoryFileOf(const void* data, std::size_t size) {
    const int fd = ::memfd_create("picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    const char* bytes = static_cast<const char*>(data);
    // write may take only part of the data, so it goes on from `done`. A result of 0 counts as
    // failure, as repeating it could loop forever.
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += std::size_t(n);
    }
    // Sealed at its size, so the receiver may map it without fearing a shrink under the mapping.
    if (::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReadMemoryFile(int fd, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    for (std::size_t done = 0; done < size;) {
        // pread takes its own offset. The file's position stands at the end after `MemoryFileOf`
        // has written it, and duplicated descriptors share that position. A file shorter than
        // `size` yields 0 and so false.
        const ssize_t n = ::pread(fd, bytes + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

void WriteReplyFields(const CodecPicture& picture, DecoderReply& reply) {
    // Fills only what comes from the picture; the magic number, `ok` and the error length are left
    // to the caller. A null image gives `Format_Invalid` and no colours, just what `Exchange`
    // expects of a reply without a picture.
    reply.bpp = picture.bpp;
    reply.dpiX = picture.dpiX;
    reply.dpiY = picture.dpiY;
    reply.frameCount = picture.frameCount;
    reply.transparentIndex = picture.transparentIndex;
    reply.compression = picture.compression;
    reply.frameDelayMs = picture.frameDelayMs;
    reply.orientation = picture.orientation;
    reply.fullWidth = picture.fullSize.width();
    reply.fullHeight = picture.fullSize.height();
    reply.width = picture.image.width();
    reply.height = picture.image.height();
    reply.format = picture.image.format();
    reply.colourCount = int(picture.image.colorTable().size());
    reply.bytesPerLine = picture.image.bytesPerLine();
}

void ReadReplyFields(const DecoderReply& reply, CodecPicture& picture) {
    // The counterpart of `WriteReplyFields`: a field added there must be added here too. Width,
    // height, format, colour count and row length are left out, because `ReceivePicture` builds
    // the image from them.
    picture.bpp = reply.bpp;
    picture.dpiX = reply.dpiX;
    picture.dpiY = reply.dpiY;
    picture.frameCount = reply.frameCount;
    picture.transparentIndex = reply.transparentIndex;
    picture.compression = reply.compression;
    picture.frameDelayMs = reply.frameDelayMs;
    picture.orientation = reply.orientation;
    picture.fullSize = QSize(reply.fullWidth, reply.fullHeight);
}
