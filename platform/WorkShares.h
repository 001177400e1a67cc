#pragma once
// How many threads a loop of independent pieces of work takes: one for each share of perThread
// pieces, so that a small loop wakes few threads, and at most the team's size.
#include <QtGlobal>
#include <algorithm>
#include <omp.h>

inline int ThreadsFor(qsizetype count, qsizetype perThread) {
    return int(std::clamp<qsizetype>(count / perThread, 1, omp_get_max_threads()));
}
