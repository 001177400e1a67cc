/*
 * Checks when the cache scales a picture anew and when it reuses its last result. One cache goes
 * through all the draws, so the expected value of a step depends on the steps before it, and their
 * order matters.
 */
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "Quorbel/picture/ReducedPictureCache.h"
#include "support/ImageFixtures.h"

namespace {

TEST(ReducedPictureCache, TheReducedVisiblePartIsKeptWhilePictureSizeAndScrollStay) {
    QImage picture = fixtures::Gradient(400, 300).convertToFormat(QImage::Format_RGB32);
    QImage target(300, 200, QImage::Format_RGB32);
    QPainter painter(&target);
    ReducedPictureCache cache;
    const int source = 0; // stands for the picture object
    const struct {
        const char* what;
        QSize content;
        QRect view;
        bool scaled;
    } steps[] = {
        {"first reduced paint", {200, 150}, {0, 0, 300, 200}, true},
        {"the same again", {200, 150}, {0, 0, 300, 200}, false},
        {"scrolled", {200, 150}, {10, 0, 300, 200}, true},
        {"another size", {100, 75}, {10, 0, 300, 200}, true},
        {"at the picture's own size", {400, 300}, {10, 0, 300, 200}, false},
        {"enlarged", {800, 600}, {10, 0, 300, 200}, false},
    };
    for (const auto& step : steps) {
        cache.Draw(&painter, &source, picture, step.content, step.view, false);
        EXPECT_EQ(cache.LastDrawScaled(), step.scaled) << step.what;
    }
    // The table ended at an enlarged size, so the first draw brings the reduced picture back and
    // the second proves that it is kept before the pixel changes.
    cache.Draw(&painter, &source, picture, {200, 150}, {0, 0, 300, 200}, false);
    cache.Draw(&painter, &source, picture, {200, 150}, {0, 0, 300, 200}, false);
    EXPECT_FALSE(cache.LastDrawScaled());
    // The source pointer, size and view stay the same, so the change can be noticed only from the
    // picture itself.
    picture.setPixel(0, 0, 0xFF00FF);
    cache.Draw(&painter, &source, picture, {200, 150}, {0, 0, 300, 200}, false);
    EXPECT_TRUE(cache.LastDrawScaled()) << "changed pixels";
    cache.Clear();
    cache.Draw(&painter, &source, picture, {200, 150}, {0, 0, 300, 200}, false);
    EXPECT_TRUE(cache.LastDrawScaled()) << "after Clear";
}

} // namespace
