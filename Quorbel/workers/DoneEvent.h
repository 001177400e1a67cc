#pragma once
// A manual-reset event of a worker thread: set means idle (or ready). Safe from any thread.
#include <condition_variable>
#include <mutex>

class DoneEvent {
public:
    void Set();
    void Reset();
    bool IsSet();
    // True once set; false when the time ran out first.
    bool WaitFor(int milliseconds);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};
