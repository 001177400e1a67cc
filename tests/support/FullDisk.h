#pragma once
// A file system that takes no more bytes, for the tests of saves: while a FullDisk lives, any
// write that would make a file of this process larger than `room` bytes fails (the kernel's file
// size limit, EFBIG), as a full disk fails it. The signal the kernel sends with that failure is
// ignored meanwhile.
#include <csignal>
#include <sys/resource.h>

namespace fixtures {

class FullDisk {
public:
    explicit FullDisk(rlim_t room = 0) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace fixtures
