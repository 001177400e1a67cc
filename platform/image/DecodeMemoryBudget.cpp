#include "platform/image/DecodeMemoryBudget.h"

#include <malloc.h>

#include <chrono>
#include <utility>

#include "platform/image/DecodeMemory.h"

namespace {

// A stopped job is noticed this soon by a decode waiting for memory.
constexpr auto kStopLook = std::chrono::milliseconds(10);
// The allocator serves blocks below 32 MB, once it has seen one of them freed, from the arena of
// the thread that asks, and keeps them there when they are freed: a progressive decode's
// coefficients (three blocks of 29.5 MB for 5120 x 2880 at 4:4:4) would stay with each thread of a
// team, hundreds of megabytes over a team, since a trim cannot reach the tops of the threads'
// arenas. Blocks from this size on are mapped for themselves and unmapped when freed.
constexpr int kMappedBytes = 4 << 20;

void MapLargeBlocks() {
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, kMappedBytes); });
}

thread_local DecodeMemoryBudget* t_budget = nullptr;
thread_local std::function<bool()> t_stop;

} // namespace

bool DecodeMemoryBudget::Reserve(qint64 bytes, const std::function<bool()>& stop) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_count > 0 && m_reserved + bytes > m_limit) {
        if (stop && stop())
            return false;
        m_freed.wait_for(lock, kStopLook);
    }
    m_reserved += bytes;
    ++m_count;
    m_peakBytes = qMax(m_peakBytes, m_reserved);
    m_peakCount = qMax(m_peakCount, m_count);
    return true;
}

DecodeMemoryBudget::DecodeMemoryBudget(qint64 bytes) : m_limit(bytes) {
    MapLargeBlocks();
}

void DecodeMemoryBudget::Release(qint64 bytes) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reserved -= bytes;
        --m_count;
    }
    m_freed.notify_all();
}

qint64 DecodeMemoryBudget::PeakBytes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_peakBytes;
}

int DecodeMemoryBudget::PeakCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_peakCount;
}

DecodeBudgetScope::DecodeBudgetScope(DecodeMemoryBudget* budget, std::function<bool()> stop)
    : m_previousBudget(std::exchange(t_budget, budget)),
      m_previousStop(std::exchange(t_stop, std::move(stop))) {}

DecodeBudgetScope::~DecodeBudgetScope() {
    t_budget = m_previousBudget;
    t_stop = std::move(m_previousStop);
}

DecodeMemoryReservation::~DecodeMemoryReservation() {
    if (m_budget)
        m_budget->Release(m_bytes);
}

bool DecodeMemoryReservation::Reserve(qint64 bytes, QString* error) {
    if (!FitsDecodeMemory(bytes, error))
        return false;
    if (!t_budget || m_budget)
        return true;
    if (!t_budget->Reserve(bytes, t_stop)) {
        if (error)
            *error = QStringLiteral("The decode was stopped.");
        return false;
    }
    m_budget = t_budget;
    m_bytes = bytes;
    return true;
}
