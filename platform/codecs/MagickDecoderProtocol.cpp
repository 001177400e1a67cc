#include "platform/codecs/MagickDecoderProtocol.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Waits until the socket is ready for `events`; false when the deadline passes first.
bool WaitReady(int fd, short events, const DecoderDeadline& deadline) {
    for (;;) {
        int timeout = -1;
        if (deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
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
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = step(fd, bytes + done, size - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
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
    return Transfer(fd, static_cast<char*>(const_cast<void*>(data)), size, POLLOUT, deadline,
                    [](int f, char* b, std::size_t n) { return ::send(f, b, n, MSG_NOSIGNAL); });
}

TransferResult ReceiveAll(int fd, void* data, std::size_t size, const DecoderDeadline& deadline) {
    return Transfer(fd, static_cast<char*>(data), size, POLLIN, deadline,
                    [](int f, char* b, std::size_t n) { return ::recv(f, b, n, 0); });
}
