/*
 * Checks that decoding in separate worker processes keeps trouble away from the calling program: a
 * worker that dies, hangs or meets a memory limit costs its own job, and the pool goes on with the
 * next file. To hit a worker in the middle of a job without relying on timing, the tests stop it
 * with SIGSTOP while idle, let a job go to it, and then kill it, resume it or wait for the time
 * limit. Pictures of different sizes and colours show whether each caller gets its own result.
 * Metafiles are also decoded from OpenMP threads, both in the process and through DecodeMagick.
 */
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <thread>
#include <vector>

#include "CodecFixture.h"
#include "platform/codecs/Codec.h"
#include "platform/codecs/MagickCodec.h"
#include "platform/codecs/MagickDecoderPool.h"
#include "platform/image/DecodeMemory.h"

namespace {

// EXPECT_TRUE is used because ASSERT_TRUE needs a function returning void. Some tests call this
// from their own threads.
QByteArray Tga(const QImage& image) {
    QByteArray file;
    EXPECT_TRUE(EncodeMagick(CodecFormat::Tga, image, file, nullptr));
    return file;
}

// A run-length coded TGA of one colour: a few hundred kilobytes that decode to width x height
// pixels.
QByteArray UniformRleTga(int width, int height) {
    // The header is 18 bytes, and the fields not set below stay zero: no image ID, no colour map,
    // origin at 0.
    QByteArray file(18, '\0');
    file[2] = 10; // run-length coded true colour
    // Sizes are little-endian: 1500 is 0x05DC, so DC goes first and 05 second.
    file[12] = char(width & 0xff);
    file[13] = char(width >> 8);
    file[14] = char(height & 0xff);
    file[15] = char(height >> 8);
    file[16] = 24;
    file[17] = 0x20; // top row first
    // One packet covers at most 128 pixels, and the last one takes the rest. For 300 x 200 that is
    // 468 full packets and one of 96. Widening to qint64 before multiplying keeps the product from
    // overflowing an int.
    for (qint64 left = qint64(width) * height; left > 0; left -= 128) {
        // The high bit marks a run and the low seven bits hold its length minus one, so 128 pixels
        // give 0xFF and 96 give 0xDF.
        file.append(char(0x80 | (int(qMin<qint64>(left, 128)) - 1)));
        // TGA stores blue, green, red, so this pixel reads back as qRgb(0x60, 0x40, 0x20).
        file.append("\x20\x40\x60", 3);
    }
    return file;
}

// A pool of one worker whose process is stopped while it waits for its next job.
struct StoppedWorker {
    MagickDecoderPool pool;
    pid_t pid = 0;

    // The warm-up decode makes the pool start its worker, so there is a process to stop. SIGSTOP
    // cannot be caught, and the process stays alive, so the pool still hands it the next job but
    // gets no answer.
    explicit StoppedWorker(std::chrono::milliseconds timeLimit)
        : pool(MagickDecoderPool::DefaultProgram(), 1, timeLimit) {
        CodecPicture warm;
        EXPECT_TRUE(pool.Decode(CodecFormat::Tga, Tga(Colour(8, 8)), 0, warm, nullptr));
        EXPECT_EQ(pool.Workers().size(), 1u);
        pid = pool.Workers().at(0).pid;
        ::kill(pid, SIGSTOP);
    }
    // Until a job has gone to the stopped worker.
    void WaitForJob() const {
        // The check for an empty list comes first because at(0) would throw on it.
        while (pool.Workers().empty() || !pool.Workers().at(0).busy)
            std::this_thread::yield();
    }
};

// Shows that the pool has recovered: the next file decodes correctly, one worker is listed, and it
// is not the process that was lost.
void ExpectNextFileDecodes(MagickDecoderPool& pool, pid_t gone) {
    const QImage image = Colour(13, 7);
    CodecPicture picture;
    QString error;
    ASSERT_TRUE(pool.Decode(CodecFormat::Tga, Tga(image), 0, picture, &error)) << qPrintable(error);
    EXPECT_TRUE(SamePixels(picture.image, image));
    ASSERT_EQ(pool.Workers().size(), 1u);
    EXPECT_NE(pool.Workers().at(0).pid, gone);
    // The old worker has been reaped, not left as a zombie.
    EXPECT_EQ(::kill(gone, 0), -1);
}

} // namespace

TEST(MagickCodec, FilledShapesMetafileDecodesOnOpenMpThreads) {
    const QByteArray wmf = FilledShapesWmf();
    ASSERT_EQ(wmf.size(), 162);
    // The reduction gives each thread a counter of its own and adds them up at the end, so no lock
    // is needed. With eight threads, each decodes two of the 16 rounds.
    int decoded = 0;
#pragma omp parallel for num_threads(8) schedule(static, 1) reduction(+ : decoded)
    for (int i = 0; i < 16; ++i) {
        CodecPicture picture;
        QString error;
        decoded +=
            DecodeMagickInProcess(CodecFormat::Wmf, wmf, 0, picture, &error) && !picture.image.isNull();
    }
    EXPECT_EQ(decoded, 16);
}

TEST(MagickDecoderPool, MetafilesOnOpenMpThreadsNeverTakeTheProgramDown) {
    // The metafile itself, and mutated copies of it, each decoded or refused with a reason.
    const QByteArray wmf = FilledShapesWmf();
    std::vector<QByteArray> files{wmf};
    // A fixed seed makes the same damaged copies in every run, so a failing file number can be
    // reproduced.
    std::mt19937 random(71);
    for (int i = 0; i < 120; ++i) {
        QByteArray bad = wmf;
        // The limit is drawn again on each pass, so a copy gets between one and four bit flips,
        // with small numbers more likely. Two flips may hit the same bit and cancel out.
        for (int f = 0; f < 1 + int(random() % 4); ++f)
            bad[qsizetype(random() % quint64(bad.size()))] ^= char(1 << (random() % 8));
        files.push_back(bad);
    }
    // Elements are int rather than bool because std::vector<bool> packs neighbours into shared
    // bytes, and threads writing next to each other would race.
    std::vector<int> answered(files.size(), 0);
#pragma omp parallel for num_threads(8) schedule(dynamic, 1)
    for (int i = 0; i < int(files.size()); ++i) {
        CodecPicture picture;
        QString error;
        const bool ok = DecodeMagick(CodecFormat::Wmf, files[size_t(i)], 0, picture, &error);
        // Success needs a picture and failure needs a reason; either one counts as an answer.
        answered[size_t(i)] = ok ? !picture.image.isNull() : !error.isEmpty();
    }
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(answered[i], 1) << "file " << i;
    CodecPicture picture;
    QString error;
    // After all the damaged copies, the intact file must still decode.
    ASSERT_TRUE(DecodeMagick(CodecFormat::Wmf, wmf, 0, picture, &error)) << qPrintable(error);
    EXPECT_FALSE(picture.image.isNull());
}

TEST(MagickDecoderPool, WorkerKilledInTheMiddleOfAJobCostsThatFileOnly) {
    // With the default time limit, the kill is meant to end the job before the pool gives up on
    // the worker.
    StoppedWorker stopped(MagickDecoderPool::kDefaultTimeLimit);
    bool ok = true;
    QString error;
    // Decode blocks until the worker answers or is gone, so it runs on a second thread while this
    // one does the killing.
    std::thread job([&] {
        CodecPicture picture;
        ok = stopped.pool.Decode(CodecFormat::Tga, Tga(Colour(40, 30)), 0, picture, &error);
    });
    // Killing earlier would hit an idle worker and leave no job to fail.
    stopped.WaitForJob();
    ::kill(stopped.pid, SIGKILL);
    // The job thread writes ok and error, so they may be read only after the join.
    job.join();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains("signal 9")) << qPrintable(error);
    ExpectNextFileDecodes(stopped.pool, stopped.pid);
}

// Three workers in the middle of three jobs, one of them killed: its file fails, the other two
// decode whole, and so does the next file.
TEST(MagickDecoderPool, KillingOneOfSeveralBusyWorkersCostsItsFileOnly) {
    constexpr int kWorkers = 3;
    MagickDecoderPool pool(MagickDecoderPool::DefaultProgram(), kWorkers);
    // Jobs at once until the pool runs all its workers.
    const QByteArray warm = UniformRleTga(1500, 1500);
    // Three calls at once need not start three workers if one finishes early, so the round is
    // repeated up to 20 times with a picture of 2.25 million pixels that keeps each worker
    // occupied for a while.
    for (int attempt = 0; attempt < 20 && pool.Workers().size() < size_t(kWorkers); ++attempt) {
        std::vector<std::thread> threads;
        for (int i = 0; i < kWorkers; ++i)
            threads.emplace_back([&] {
                CodecPicture picture;
                pool.Decode(CodecFormat::Tga, warm, 0, picture, nullptr);
            });
        for (std::thread& t : threads)
            t.join();
    }
    // The code below uses pids[0] to pids[2], so the test stops here unless all three workers run.
    ASSERT_EQ(pool.Workers().size(), size_t(kWorkers));
    // Stopped while idle, each takes a job and holds it until it is let go.
    std::vector<pid_t> pids;
    for (const MagickDecoderPool::WorkerState& worker : pool.Workers()) {
        pids.push_back(worker.pid);
        ::kill(worker.pid, SIGSTOP);
    }
    std::vector<QImage> images;
    // The value -1 means no result yet, 0 a failed or wrong picture, and 1 a correct one.
    std::vector<int> decoded(kWorkers, -1);
    for (int i = 0; i < kWorkers; ++i)
        images.push_back(Colour(30 + i, 20 + 2 * i));
    std::vector<std::thread> jobs;
    for (int i = 0; i < kWorkers; ++i)
        jobs.emplace_back([&, i] {
            CodecPicture picture;
            const bool ok = pool.Decode(CodecFormat::Tga, Tga(images[size_t(i)]), 0, picture, nullptr);
            decoded[size_t(i)] = ok && SamePixels(picture.image, images[size_t(i)]);
        });
    auto allBusy = [&] {
        const std::vector<MagickDecoderPool::WorkerState> workers = pool.Workers();
        return std::all_of(workers.begin(), workers.end(), [](const auto& w) { return w.busy; });
    };
    // Nothing is killed or resumed until each stopped worker holds a job, so all three jobs are
    // certain to be under way.
    while (!allBusy())
        std::this_thread::yield();
    ::kill(pids[1], SIGKILL);
    for (const pid_t pid : {pids[0], pids[2]})
        ::kill(pid, SIGCONT);
    for (std::thread& t : jobs)
        t.join();
    // Which job went to which worker is not known, so the results are counted: two correct and one
    // failed.
    EXPECT_EQ(std::count(decoded.begin(), decoded.end(), 1), kWorkers - 1);
    EXPECT_EQ(std::count(decoded.begin(), decoded.end(), 0), 1);
    const QImage next = Colour(11, 9);
    CodecPicture picture;
    ASSERT_TRUE(pool.Decode(CodecFormat::Tga, Tga(next), 0, picture, nullptr));
    EXPECT_TRUE(SamePixels(picture.image, next));
    EXPECT_EQ(::kill(pids[1], 0), -1) << "the killed worker was reaped";
}

TEST(MagickDecoderPool, LateWorkerIsKilledAndItsJobFails) {
    // Nobody resumes the worker this time, so the call returns only through the two-second limit,
    // and it can run on the test's own thread.
    StoppedWorker stopped(std::chrono::seconds(2));
    CodecPicture picture;
    QString error;
    EXPECT_FALSE(stopped.pool.Decode(CodecFormat::Tga, Tga(Colour(40, 30)), 0, picture, &error));
    EXPECT_TRUE(error.contains("took longer")) << qPrintable(error);
    EXPECT_TRUE(picture.image.isNull());
    ExpectNextFileDecodes(stopped.pool, stopped.pid);
}

TEST(MagickDecoderPool, JobOverTheMemoryLimitFails) {
    MagickDecoderPool pool(MagickDecoderPool::DefaultProgram(), 1);
    // 3000 x 3000 pixels need GraphicsMagick's 72 MB and the picture's 36 MB.
    const QByteArray file = UniformRleTga(3000, 3000);
    CodecPicture picture;
    QString error;
    // The limit applies to the worker's job although it is set in this process, and it goes back
    // to 0 before the second attempt.
    SetDecodeMemoryLimit(16 << 20);
    EXPECT_FALSE(pool.Decode(CodecFormat::Tga, file, 0, picture, &error));
    SetDecodeMemoryLimit(0);
    EXPECT_FALSE(error.isEmpty());
    // The same file within the default limit, by the same worker or its replacement.
    ASSERT_TRUE(pool.Decode(CodecFormat::Tga, file, 0, picture, &error)) << qPrintable(error);
    EXPECT_EQ(picture.image.size(), QSize(3000, 3000));
    // The last pixel shows that the picture was decoded to its end.
    EXPECT_EQ(picture.image.pixel(2999, 2999), qRgb(0x60, 0x40, 0x20));
}

TEST(MagickDecoderPool, ThreadsDecodingAtOnceGetTheirOwnPictures) {
    MagickDecoderPool pool(MagickDecoderPool::DefaultProgram(), 3);
    constexpr int kThreads = 8;
    std::vector<QImage> images;
    std::vector<QByteArray> files;
    for (int i = 0; i < kThreads; ++i) {
        // All eight sizes differ, from 30 x 12 for i = 0 to 27 x 31 for i = 7, so a result handed
        // to the wrong thread cannot compare equal.
        images.push_back(i % 2 ? Colour(20 + i, 10 + 3 * i) : Indexed(30 - i, 12 + i, i % 4 == 0));
        files.push_back(Tga(images.back()));
    }
    std::vector<int> same(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // Eight threads with six rounds make 48 jobs for at most three workers, so callers
            // have to wait for a free one. Each thread adds to its own element of same, which
            // needs no lock.
            for (int round = 0; round < 6; ++round) {
                CodecPicture picture;
                same[size_t(i)] += pool.Decode(CodecFormat::Tga, files[size_t(i)], 0, picture, nullptr) &&
                                   SamePixels(picture.image, images[size_t(i)]);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(same[size_t(i)], 6) << "thread " << i;
    EXPECT_LE(pool.Workers().size(), 3u);
}

TEST(MagickDecoderPool, HeaderComesFromTheWorker) {
    MagickDecoderPool pool(MagickDecoderPool::DefaultProgram(), 1);
    QSize size;
    QString error;
    ASSERT_TRUE(pool.ReadHeader(CodecFormat::Tga, UniformRleTga(300, 200), size, &error))
        << qPrintable(error);
    EXPECT_EQ(size, QSize(300, 200));
    // Five bytes cannot hold the 18-byte TGA header.
    EXPECT_FALSE(pool.ReadHeader(CodecFormat::Tga, QByteArray("short"), size, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(MagickDecoderPool, MissingProgramIsAClearFailure) {
    // Constructing the pool with a bad path does not fail by itself; the error comes from the
    // first Decode, and no worker may stay listed after it.
    MagickDecoderPool pool(QStringLiteral("/nonexistent/QuorbelDecoder"), 2);
    CodecPicture picture;
    QString error;
    EXPECT_FALSE(pool.Decode(CodecFormat::Tga, Tga(Colour(4, 4)), 0, picture, &error));
    EXPECT_TRUE(error.contains("could not be started")) << qPrintable(error);
    EXPECT_TRUE(pool.Workers().empty());
}
