#pragma once
// The workers that decode the GraphicsMagick formats (TGA, PCX, RAS, WBMP, PNM, MNG, WMF) for this
// process: long-lived decoder processes (platform/decoder/QuorbelDecoder.cpp) started on first
// need, at most `maxWorkers` of them, one job at a time each. A job has a time limit, and a memory
// limit (the decode memory limit of this process, `DecodeMemoryLimit`) that the worker holds its
// address space to. A worker that dies, answers nonsense or is late is killed and forgotten, and
// its job fails with a reason, as a damaged file does; the next job starts a new worker.
//
// Threads: any number of threads may decode at once; a job waits for a free worker when all are
// busy. The pictures handed back are the caller's own.
#include <QByteArray>
#include <QSize>
#include <QString>

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

struct CodecPicture;
struct DecoderReply;
struct DecoderRequest;

class MagickDecoderPool {
public:
    // Long enough for the largest picture allowed (kCodecMaxPixels) on a slow machine.
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{20000};

    MagickDecoderPool(const QString& program, int maxWorkers,
                      std::chrono::milliseconds timeLimit = kDefaultTimeLimit);
    // Kills the workers, busy or not: the callers are gone by now.
    ~MagickDecoderPool();
    MagickDecoderPool(const MagickDecoderPool&) = delete;
    MagickDecoderPool& operator=(const MagickDecoderPool&) = delete;

    bool Decode(int formatId, const QByteArray& data, int frame, CodecPicture& out, QString* error);
    bool ReadHeader(int formatId, const QByteArray& data, QSize& size, QString* error);

    struct WorkerState {
        pid_t pid;
        bool busy;
    };
    // The workers running now, for the tests that stop or kill one.
    std::vector<WorkerState> Workers() const;

    // The decoder program beside this process's program, else beside the library holding this
    // code (where the build tree has it).
    static QString DefaultProgram();

private:
    struct Worker;

    Worker* Acquire(QString* error);
    void Release(Worker* worker, bool healthy);
    bool Run(const DecoderRequest& request, const QByteArray& data, DecoderReply& reply, CodecPicture* out,
             QString* error);

    const QString m_program;
    const int m_maxWorkers;
    const std::chrono::milliseconds m_timeLimit;
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

// The pool that `DecodeMagick` and `ReadMagickHeader` use: the default program, one worker per
// processor (a thumbnail pass decodes on all of them), up to sixteen.
MagickDecoderPool& SharedMagickDecoderPool();
