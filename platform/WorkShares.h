#pragma once
// How work is shared out among threads: how many threads a loop of independent pieces takes, and
// a call run beside the calling thread.
#include <QtGlobal>
#include <algorithm>
#include <future>
#include <omp.h>
#include <system_error>
#include <utility>

// One thread for each share of perThread pieces, so that a small loop wakes few threads, and at
// most the team's size.
inline int ThreadsFor(qsizetype count, qsizetype perThread) {
    return int(std::clamp<qsizetype>(count / perThread, 1, omp_get_max_threads()));
}

// The call run on a thread of its own; when no thread can be had, run when its result is asked.
template <typename Call, typename... Arguments> auto RunBeside(Call call, Arguments&&... arguments) {
    try {
        return std::async(std::launch::async, call, std::forward<Arguments>(arguments)...);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, call, std::forward<Arguments>(arguments)...);
    }
}
