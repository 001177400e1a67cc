#pragma once
// Decodes that run side by side (the thumbnail pass's team) may share a budget besides the limit
// of one decode (DecodeMemory.h): each decode reserves what it needs before it allocates and waits
// while the others hold too much of it, so that many decodes that each need much run fewer at a
// time. A decode always runs when no other holds a reservation, whatever it needs. Once decodes
// share a budget, the process's large blocks go back to the system when they are freed, so that
// the memory a team holds stays within its budget.
#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>

// The memory that the decodes of several threads share. Thread-safe.
class DecodeMemoryBudget {
public:
    explicit DecodeMemoryBudget(qint64 bytes);
    DecodeMemoryBudget(const DecodeMemoryBudget&) = delete;
    DecodeMemoryBudget& operator=(const DecodeMemoryBudget&) = delete;

    // Waits until bytes fit beside the reservations held (or none is held); false when stop
    // answered true first.
    bool Reserve(qint64 bytes, const std::function<bool()>& stop);
    // Called once the decode has freed its buffers.
    void Release(qint64 bytes);

    qint64 Limit() const { return m_limit; }
    // The most that was reserved at once, and the most reservations held at once.
    qint64 PeakBytes() const;
    int PeakCount() const;

private:
    const qint64 m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    qint64 m_reserved = 0;
    int m_count = 0;
    qint64 m_peakBytes = 0;
    int m_peakCount = 0;
};

// While it lives, the decodes on this thread reserve their memory from budget and give up their
// wait for it when stop answers true.
class DecodeBudgetScope {
public:
    DecodeBudgetScope(DecodeMemoryBudget* budget, std::function<bool()> stop);
    ~DecodeBudgetScope();
    DecodeBudgetScope(const DecodeBudgetScope&) = delete;
    DecodeBudgetScope& operator=(const DecodeBudgetScope&) = delete;

private:
    DecodeMemoryBudget* m_previousBudget;
    std::function<bool()> m_previousStop;
};

// What one decode holds from its check until it ends: the bytes it needs, checked against the limit
// of one decode and reserved from the thread's budget when it has one.
class DecodeMemoryReservation {
public:
    DecodeMemoryReservation() = default;
    ~DecodeMemoryReservation();
    DecodeMemoryReservation(const DecodeMemoryReservation&) = delete;
    DecodeMemoryReservation& operator=(const DecodeMemoryReservation&) = delete;

    // False, with the reason in *error, when the bytes pass the limit or the wait for them was
    // stopped.
    bool Reserve(qint64 bytes, QString* error);

private:
    DecodeMemoryBudget* m_budget = nullptr;
    qint64 m_bytes = 0;
};
