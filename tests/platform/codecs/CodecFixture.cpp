/*
 * Builds the inputs of the codec tests and judges what decoders make of them: gradient, palette
 * and two-colour pictures, a metafile assembled word by word, and damaged copies of a good file.
 * The pictures follow fixed formulas and the damage a fixed seed, so a failure can be repeated.
 * FeedDamagedCopies reports through EXPECT, which marks the running test as failed but lets the
 * remaining copies be tried.
 */
#include "CodecFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/codecs/Codec.h"

int FeedDamagedCopies(const QByteArray& good, const DecodeBytes& decode, qsizetype mustFailBelow,
                      int flipCount) {
    int rejected = 0;
    auto feed = [&](const QByteArray& bytes, bool mustFail, const char* what, qsizetype where) {
        CodecPicture picture;
        QString error;
        const bool ok = decode(bytes, picture, &error);
        if (ok) {
            EXPECT_FALSE(mustFail) << what << " at " << where << " was accepted";
            EXPECT_FALSE(picture.image.isNull()) << what << " at " << where;
        } else {
            ++rejected;
            EXPECT_FALSE(error.isEmpty()) << what << " at " << where << " failed without a reason";
        }
    };
    // Every cut for small files, about 300 spread over bigger ones.
    const qsizetype step = qMax<qsizetype>(1, good.size() / 300);
    // n stays below the full size, so the intact file is not passed as a cut, while n = 0 feeds an
    // empty array. A file of 1000 bytes gives step 3 and 334 cuts.
    for (qsizetype n = 0; n < good.size(); n += step)
        feed(good.left(n), n <= mustFailBelow, "cut", n);

    std::mt19937 random(1234);
    // With flipCount above 0, good must hold at least one byte, since positions are taken modulo
    // its size.
    for (int i = 0; i < flipCount; ++i) {
        QByteArray bad = good;
        const int flips = 1 + int(random() % 4);
        for (int f = 0; f < flips; ++f) {
            const qsizetype at = qsizetype(random() % quint64(bad.size()));
            // The header is where damage does the most harm: aim half of the flips at it.
            const qsizetype pos = f % 2 == 0 ? at % qMin<qsizetype>(bad.size(), 64) : at;
            bad[pos] = char(bad[pos] ^ (1 << (random() % 8)));
        }
        // Success is allowed here: a flip may touch only pixel data, and two flips of the same bit
        // cancel out.
        feed(bad, false, "flip", i);
    }
    return rejected;
}

bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    // One common format lets a palette picture be compared with a true-colour one by colour
    // instead of by index.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // Fully transparent pixels have no colour worth comparing.
            if (p[col] != q[col] && (qAlpha(p[col]) != 0 || qAlpha(q[col]) != 0))
                return false;
        }
    }
    return true;
}

QImage Colour(int w, int h, int (*alpha)(int x)) {
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, (x * y) % 256, alpha ? alpha(x) : 255));
    return image;
}

QImage Indexed(int w, int h, bool grey) {
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    // Red, or the grey level, equals the index, so all 256 entries differ and a wrong index shows
    // up as a wrong colour.
    for (int i = 0; i < 256; ++i)
        table.append(grey ? qRgb(i, i, i) : qRgb(i, (i * 5) % 256, 255 - i));
    image.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, uint((x * 3 + y * 7) % 256));
    return image;
}

QImage Bilevel(int w, int h, int stripe) {
    QImage image(w, h, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // stripe must not be 0, as it divides. With stripe 2, row 0 starts white, white, black, black
    // and row 1 the other way round.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, uint(((x / stripe) ^ y) & 1));
    return image;
}

QByteArray PlaceableMetafile(int extent, const std::vector<MetafileRecord>& records) {
    auto word = [](QByteArray& b, int v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    QByteArray body;
    int largest = 0;
    int objects = 0;
    std::vector<MetafileRecord> all = records;
    all.push_back({0x0000, {}}); // EOF
    for (const MetafileRecord& r : all) {
        // A record's size counts its own two size words and the function word, hence 3: a
        // RECTANGLE with four parameters is 7 words long.
        const int words = 3 + int(r.params.size());
        largest = std::max(largest, words);
        // CREATEPENINDIRECT, CREATEFONTINDIRECT and CREATEBRUSHINDIRECT each make an object.
        objects += r.function == 0x02FA || r.function == 0x02FB || r.function == 0x02FC;
        word(body, words & 0xffff);
        word(body, words >> 16);
        word(body, r.function);
        for (int p : r.params)
            word(body, p);
    }
    QByteArray header;
    const int totalWords = 9 + int(body.size() / 2);
    for (int v : {1, 9, 0x0300, totalWords & 0xffff, totalWords >> 16, objects, largest, 0, 0})
        word(header, v);
    QByteArray placeable;
    for (int v : {0xCDD7, 0x9AC6, 0, 0, 0, extent, extent, 1440, 0, 0})
        word(placeable, v);
    // XOR of the ten words written so far, low byte first. extent occurs twice and cancels out, so
    // the result is 0x52B1 for every extent.
    int checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= uchar(placeable[i]) | uchar(placeable[i + 1]) << 8;
    word(placeable, checksum);
    return placeable + header + body;
}

QByteArray FilledShapesWmf() {
    // Metafile parameters run in reverse order, so RECTANGLE lists bottom, right, top, left;
    // POLYGON instead gives its point count and then x, y pairs. SELECTOBJECT names a brush by its
    // order of creation, so changing that order changes the colours. The records with EOF take 61
    // words, which with 9 and 11 header words makes 81 words, or 162 bytes.
    return PlaceableMetafile(100, {
                                      {0x020B, {0, 0}},                              // SETWINDOWORG
                                      {0x020C, {100, 100}},                          // SETWINDOWEXT
                                      {0x02FC, {0, 0x00ff, 0x0000, 0}},              // a red brush
                                      {0x012D, {0}},                                 // SELECTOBJECT
                                      {0x041B, {60, 60, 0, 0}},                      // RECTANGLE
                                      {0x02FC, {0, 0xff00, 0x0000, 0}},              // a green brush
                                      {0x012D, {1}},                                 // SELECTOBJECT
                                      {0x0418, {100, 100, 40, 40}},                  // ELLIPSE
                                      {0x0324, {4, 10, 90, 50, 10, 90, 90, 50, 50}}, // POLYGON
                                  });
}
