#include <QImage>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "platform/image/DecodeMemoryBudget.h"
#include "platform/image/JpegCodec.h"
#include "support/ImageFixtures.h"

namespace {

QByteArray ProgressiveJpeg() {
    QImage image(256, 192, QImage::Format_RGB32);
    image.fill(qRgb(40, 120, 200));
    return fixtures::EncodeJpeg(image, ENCODE_PROGRESSIVE | ENCODE_SUBSAMPLE_444, 90);
}

} // namespace

// A decode that waits for its share gives up as soon as its job is stopped, so that a stop never
// waits for the memory another decode holds; without a budget a decode never waits.
TEST(DecodeMemoryBudget, ADecodeWaitingForItsShareGivesUpWhenStopped) {
    const QByteArray jpeg = ProgressiveJpeg();
    QSize full;
    ImageCodecInfo info;
    qint64 needed = 0;
    QString error;
    ASSERT_TRUE(JpegCodec::CheckDecode(jpeg, 1, full, info, needed, error)) << qPrintable(error);
    // The coefficients of a progressive file count: 3 x 32 x 24 blocks of 128 bytes.
    EXPECT_GE(needed, 3 * 32 * 24 * 128 + 256 * 192 * 4);

    DecodeMemoryBudget budget(needed);
    ASSERT_TRUE(budget.Reserve(1, {})) << "one reservation beside none always fits";
    std::atomic<bool> stopped{false};
    bool decoded = true;
    QString reason;
    std::thread waiting([&] {
        DecodeBudgetScope scope(&budget, [&] { return stopped.load(); });
        QImage pixels;
        QSize size;
        ImageCodecInfo facts;
        decoded = JpegCodec::Decode(jpeg, 1, false, pixels, facts, size, reason);
    });
    stopped = true;
    waiting.join();
    budget.Release(1);
    EXPECT_FALSE(decoded);
    EXPECT_EQ(reason, "The decode was stopped.");
    EXPECT_EQ(budget.PeakCount(), 1);

    QImage pixels;
    QSize size;
    EXPECT_TRUE(JpegCodec::Decode(jpeg, 1, false, pixels, info, size, error)) << qPrintable(error);
}
