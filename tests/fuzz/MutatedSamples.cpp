// Damaged copies of one small picture per format the program reads, each given to the metadata
// readers, the thumbnail generators and the full decode: none may crash, hang or take more memory
// than one decode is allowed. The copies come from a fixed seed, so a failure names its input.
//
// Formats left out: MNG, RAW and SKA (no writer to make a sample with).
#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ExifReader.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "Quorbel/workers/CThumbWnd.h"
#include "platform/image/CxImage.h"
#include "platform/image/DecodeMemory.h"
#include "support/ImageFixtures.h"
#include "support/ScopedEnvironment.h"
#include "tests/platform/codecs/CodecFixture.h"

using namespace fixtures;

namespace {

// Far above what any case takes on the sanitizer build: only a hang reaches it.
constexpr auto kCaseTimeLimit = std::chrono::seconds(20);
// The largest value of a 16-bit field, so it fits the two-byte and the four-byte size fields
// alike. At 4 bytes a pixel, a square of this side would take about 17 GB.
constexpr quint32 kHugeSide = 65535;
constexpr int kSingleFlips = 240;
constexpr int kMultiFlips = 120;

// A header field holding the width or the height.
struct SizeField {
    // Counted from the start of the file. PutField overwrites in place, so the whole field must
    // lie inside the sample.
    int offset;
    int bytes;
    bool bigEndian;
};

// A whole picture that must decode before it is damaged, with what MakeMutants needs to know of
// its header.
struct Sample {
    const char* name; // file name, its extension picks the format
    int formatId;
    QByteArray bytes;
    // Left empty where no fixed place is given; with exactly two entries, MakeMutants also sets
    // both at once.
    std::vector<SizeField> sizeFields;
    // For headers written as text or variable-length numbers: the copy claiming 65535 x 65535.
    std::function<QByteArray(const QByteArray&)> hugeHeader;
};

// The text says what was done to the bytes and ends up in the failure trace and in the watchdog's
// message.
struct Mutant {
    QString what;
    QByteArray bytes;
};

// Fails the test (ends the process, naming the case) when a case runs past the limit.
class Watchdog {
public:
    Watchdog() : m_thread([this] { Watch(); }) {}
    ~Watchdog() {
        {
            // Setting the flag under the lock keeps Watch from missing it between its test and its
            // wait. The lock must be free again before the join, because Watch needs it to return.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    void Start(const QString& what) {
        std::lock_guard lock(m_mutex);
        m_case = what.toStdString();
        // Each case gets its own deadline. The notification takes Watch out of its wait without a
        // limit and into one that ends at this time.
        m_deadline = std::chrono::steady_clock::now() + kCaseTimeLimit;
        m_running = true;
        m_changed.notify_all();
    }
    void Stop() {
        std::lock_guard lock(m_mutex);
        // Watch wakes, sees that nothing is running and waits without a limit again, so the time
        // between two cases does not count.
        m_running = false;
        m_changed.notify_all();
    }

private:
    void Watch() {
        // The lock is held except during the waits, so the flags, the name and the deadline are
        // read together as Start or Stop left them.
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (!m_running) {
                m_changed.wait(lock);
                continue;
            }
            // A timeout can coincide with a Stop, or with a Start that moved the deadline. The
            // lock is held again once the wait returns, so the two further tests see the current
            // state and only a case that is still running past its own deadline ends the process.
            if (m_changed.wait_until(lock, m_deadline) == std::cv_status::timeout && m_running &&
                std::chrono::steady_clock::now() >= m_deadline) {
                std::fprintf(stderr, "Hang: %s ran past the time limit\n", m_case.c_str());
                std::fflush(stderr);
                // A reader stuck in the test's thread cannot be stopped from here, and a recorded
                // failure would never be printed, so the process ends after the name is flushed.
                std::abort();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_case;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_running = false;
    bool m_stop = false;
    // Declared last because members are built in this order: the thread starts running Watch at
    // once and needs the mutex, the flags and the condition to exist.
    std::thread m_thread;
};

void PutField(QByteArray& b, const SizeField& field, quint32 value) {
    for (int i = 0; i < field.bytes; ++i) {
        // For 65535 in four bytes, big-endian shifts by 24, 16, 8 and 0 and writes 00 00 FF FF;
        // little-endian shifts by 0, 8, 16 and 24 and writes FF FF 00 00.
        const int shift = 8 * (field.bigEndian ? field.bytes - 1 - i : i);
        b[field.offset + i] = char((value >> shift) & 0xFF);
    }
}

QByteArray Encoded(const QImage& image, int formatId) {
    QByteArray out;
    if (!CxImage(image).Encode(out, formatId))
        std::abort();
    return out;
}

QByteArray QtEncoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        std::abort();
    return out;
}

// The start-of-frame segment's height and width.
std::vector<SizeField> JpegFrameSize(const QByteArray& jpeg) {
    for (qsizetype at = 2; at + 9 < jpeg.size(); ++at) {
        const uchar m = uchar(jpeg[at + 1]);
        // C0 marks a baseline frame and C2 a progressive one. After the two marker bytes come two
        // of length and one of precision, so the height is at +5 and the width at +7.
        if (uchar(jpeg[at]) == 0xFF && (m == 0xC0 || m == 0xC2))
            return {{int(at + 5), 2, true}, {int(at + 7), 2, true}};
    }
    std::abort();
}

// An uncompressed 8-bit RGB PSD of the picture.
QByteArray Psd(const QImage& image) {
    // The length is passed because the text contains null bytes and would otherwise end at the
    // first. Signature 4, version 2, reserved 6 and channel count 2 make 14 bytes, so the height
    // falls on 14 and the width on 18, as the size fields in MakeSamples say.
    QByteArray file("8BPS\0\x01\0\0\0\0\0\0\0\x03", 14);
    Put32(file, quint32(image.height()));
    Put32(file, quint32(image.width()));
    // Eight bits a channel, then colour mode 3, which stands for RGB.
    Put16(file, 8);
    Put16(file, 3);
    Put32(file, 0); // colour mode data
    Put32(file, 0); // image resources
    Put32(file, 0); // layers and masks
    Put16(file, 0); // raw planes
    // The planes follow one another whole, all red rows before the green and the blue ones; for 24
    // x 16 that is 3 x 384 bytes.
    for (int channel = 0; channel < 3; ++channel) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                file += char(channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c));
            }
        }
    }
    return file;
}

// A PNG at 65535 x 65535 with its header's checksum made right again, so the reader gets past it.
QByteArray HugePng(const QByteArray& png) {
    QByteArray bytes = png;
    for (int at : {16, 20})
        PutField(bytes, {at, 4, true}, kHugeSide);
    // PNG's CRC-32 starts with all bits set and is inverted at the end. It covers the 4 bytes of
    // the type and the 13 of the header data, 12 to 28, so the result belongs at 29. With the old
    // checksum a reader could refuse the file before it looks at the size.
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) { // the chunk's type and data
        crc ^= uchar(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    PutField(bytes, {29, 4, true}, ~crc);
    return bytes;
}

// Replaces the first "width height" pair of numbers of a text header.
std::function<QByteArray(const QByteArray&)> TextSize(const char* pattern) {
    // Only the pointer is kept in the closure, so the pattern must outlive it; the callers pass
    // string literals.
    return [pattern](const QByteArray& bytes) {
        // Latin-1 maps each byte to one character and back, so pixel data within these 64 bytes
        // survives the trip through text.
        QString head = QString::fromLatin1(bytes.left(64));
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(head);
        if (!match.hasMatch())
            std::abort();
        // A pair such as 24 16 grows from 5 to 11 characters. The bytes behind it move along and
        // none are overwritten.
        head.replace(match.capturedStart(1), match.capturedLength(1), QStringLiteral("65535 65535"));
        return head.toLatin1() + bytes.mid(64);
    };
}

std::vector<Sample> MakeSamples() {
    const QImage picture = Gradient(24, 16);
    // The Exif block carries a small JPEG of its own, so damage to the two JPEG samples can also
    // hit the metadata and the embedded thumbnail.
    const QByteArray exif = ExifSegment(6, picture.size(), EncodeJpeg(Gradient(8, 6), 0));
    const QByteArray baseline = WithExif(EncodeJpeg(picture), exif);
    const QByteArray progressive = WithExif(EncodeJpeg(picture, ENCODE_PROGRESSIVE), exif);
    CxImage bilevel(picture), grey(picture), palette(picture);
    // Each writer below gets a picture of a fitting depth: one bit for WBMP and JBG, grey for PGX,
    // a palette for GIF.
    bilevel.DecreaseBpp(1, true);
    grey.GrayScale();
    palette.DecreaseBpp(8, true);
    QByteArray wbmp, pgx, jbg, gif;
    if (!bilevel.Encode(wbmp, CXIMAGE_FORMAT_WBMP) || !grey.Encode(pgx, CXIMAGE_FORMAT_PGX) ||
        !bilevel.Encode(jbg, CXIMAGE_FORMAT_JBG) || !palette.Encode(gif, CXIMAGE_FORMAT_GIF))
        std::abort();
    const QByteArray animation =
        AnimatedGif(2, 2, {{0, 1, 1, 0}, {1, 1, 0, 0}}, qRgb(0, 0, 0), qRgb(9, 9, 9), 5);
    // Each row gives name, format, bytes, fixed size fields and a function for the huge header.
    // The ICO and JP2 rows have neither of the last two, so they only get cuts and flips.
    return {
        {"baseline.jpg", CXIMAGE_FORMAT_JPG, baseline, JpegFrameSize(baseline), {}},
        {"progressive.jpg", CXIMAGE_FORMAT_JPG, progressive, JpegFrameSize(progressive), {}},
        {"a.png", CXIMAGE_FORMAT_PNG, QtEncoded(picture, "PNG"), {{16, 4, true}, {20, 4, true}}, HugePng},
        {"a.gif", CXIMAGE_FORMAT_GIF, gif, {{6, 2, false}, {8, 2, false}}, {}},
        {"animation.gif", CXIMAGE_FORMAT_GIF, animation, {{6, 2, false}, {8, 2, false}}, {}},
        {"a.bmp",
         CXIMAGE_FORMAT_BMP,
         Encoded(picture, CXIMAGE_FORMAT_BMP),
         {{18, 4, false}, {22, 4, false}},
         {}},
        {"a.ico", CXIMAGE_FORMAT_ICO, Encoded(picture, CXIMAGE_FORMAT_ICO), {}, {}},
        {"a.tif",
         CXIMAGE_FORMAT_TIF,
         MultiPageTiff({picture, picture}),
         {{18, 4, false}, {30, 4, false}},
         {}},
        {"a.j2k", CXIMAGE_FORMAT_JPC, BlankJpeg2000(300, 3, 6), {{8, 4, true}, {12, 4, true}}, {}},
        {"a.jp2", CXIMAGE_FORMAT_JP2, Encoded(picture, CXIMAGE_FORMAT_JP2), {}, {}},
        {"a.tga", CXIMAGE_FORMAT_TGA, Tga(picture), {{12, 2, false}, {14, 2, false}}, {}},
        {"a.pcx",
         CXIMAGE_FORMAT_PCX,
         Encoded(picture, CXIMAGE_FORMAT_PCX),
         {{8, 2, false}, {10, 2, false}},
         {}},
        {"a.pnm",
         CXIMAGE_FORMAT_PNM,
         Encoded(picture, CXIMAGE_FORMAT_PNM),
         {},
         TextSize("^P\\d\\s+(\\d+\\s+\\d+)")},
        {"a.wbmp",
         CXIMAGE_FORMAT_WBMP,
         wbmp,
         {},
         [](const QByteArray& b) {
             // WBMP writes numbers in groups of seven bits, with the high bit set on all but the
             // last byte: 83 FF 7F is 3 x 16384 + 127 x 128 + 127 = 65535. The old sizes, 24 and
             // 16, take one byte each, so the pixels start at 4.
             return b.left(2) + QByteArray("\x83\xff\x7f\x83\xff\x7f", 6) + b.mid(4);
         }},
        {"a.ras", CXIMAGE_FORMAT_RAS, Encoded(picture, CXIMAGE_FORMAT_RAS), {{4, 4, true}, {8, 4, true}}, {}},
        {"a.wmf", CXIMAGE_FORMAT_WMF, FilledShapesWmf(), {{10, 2, false}, {12, 2, false}}, {}},
        {"a.psd", CXIMAGE_FORMAT_PSD, Psd(picture), {{14, 4, true}, {18, 4, true}}, {}},
        {"a.pgx", CXIMAGE_FORMAT_PGX, pgx, {}, TextSize("^PG \\S+ [+-]?\\s*\\d+\\s+(\\d+\\s+\\d+)")},
        {"a.jbg", CXIMAGE_FORMAT_JBG, jbg, {{4, 4, true}, {8, 4, true}}, {}},
        // A lossy WebP: the key frame's 14-bit width and height (with their scale bits).
        {"a.webp", CXIMAGE_FORMAT_WEBP, QtEncoded(picture, "WEBP"), {{26, 2, false}, {28, 2, false}}, {}},
    };
}

// Truncations, single and multi-bit flips (half of them in the header) and the size fields at
// 65535, from a seed of the sample's own.
std::vector<Mutant> MakeMutants(const Sample& sample, quint32 seed) {
    const QByteArray& good = sample.bytes;
    const qsizetype n = good.size();
    std::vector<Mutant> mutants;
    // Lengths that would not shorten the sample are passed over, which matters for very small
    // ones; 0 gives an empty file.
    for (qsizetype length : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(4), qsizetype(8),
                             qsizetype(16), qsizetype(32), n / 4, n / 2, n * 3 / 4, n - 2, n - 1})
        if (length >= 0 && length < n)
            mutants.push_back({QStringLiteral("cut to %1").arg(length), good.left(length)});
    // The standard fixes the numbers mt19937 yields for a seed. Taking remainders keeps the copies
    // the same with any library, which the standard distributions do not promise.
    std::mt19937 random(seed);
    auto offset = [&](int i) {
        // Odd turns stay within the first 64 bytes, where the headers are, and even ones range
        // over the whole file.
        const qsizetype span = i % 2 ? qMin<qsizetype>(n, 64) : n;
        return qsizetype(random() % quint32(span));
    };
    for (int i = 0; i < kSingleFlips; ++i) {
        QByteArray bytes = good;
        const qsizetype at = offset(i);
        const int bit = int(random() % 8);
        bytes[at] = char(bytes[at] ^ (1 << bit));
        mutants.push_back({QStringLiteral("bit %1 of byte %2 flipped").arg(bit).arg(at), bytes});
    }
    for (int i = 0; i < kMultiFlips; ++i) {
        QByteArray bytes = good;
        QString what = QStringLiteral("bits flipped:");
        // Two to eight flips. They share one i, so they all fall in the head or all range over the
        // file; a bit drawn twice flips back.
        for (int flips = 2 + int(random() % 7); flips > 0; --flips) {
            const qsizetype at = offset(i);
            const int bit = int(random() % 8);
            bytes[at] = char(bytes[at] ^ (1 << bit));
            what += QStringLiteral(" %1.%2").arg(at).arg(bit);
        }
        mutants.push_back({what, bytes});
    }
    for (const SizeField& field : sample.sizeFields) {
        QByteArray bytes = good;
        PutField(bytes, field, kHugeSide);
        mutants.push_back({QStringLiteral("65535 at %1").arg(field.offset), bytes});
    }
    // One huge side beside a small one can still make a modest area, so the pair is also tried
    // together.
    if (sample.sizeFields.size() == 2) {
        QByteArray bytes = good;
        for (const SizeField& field : sample.sizeFields)
            PutField(bytes, field, kHugeSide);
        mutants.push_back({QStringLiteral("65535 x 65535"), bytes});
    }
    if (sample.hugeHeader)
        mutants.push_back({QStringLiteral("65535 x 65535"), sample.hugeHeader(good)});
    return mutants;
}

qint64 PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux counts ru_maxrss in units of 1024 bytes. It is the highest value so far and never
    // falls again.
    return qint64(usage.ru_maxrss) * 1024;
}

TEST(MutatedSamples, EveryReaderSurvivesDamagedCopiesOfEachFormat) {
    QTemporaryDir dir, cache;
    ASSERT_TRUE(dir.isValid() && cache.isValid());
    ScopedEnvironment environment;
    // Set before the manager is made, so that what is cached under this folder goes into the
    // temporary one.
    environment.Set("XDG_CACHE_HOME", cache.path().toUtf8());
    CThumbManager manager;
    ASSERT_TRUE(manager.HasWorker());
    CThumbWnd* thumbnails = manager.GetThread()->GetWindow();
    thumbnails->SetPassSize(QSize(160, 120));
    // Measured once the manager is up, so its own needs are not charged to a decode. As the peak
    // never falls, this one allowance has to hold for all cases of the run.
    const qint64 budget = PeakResidentBytes() + DecodeMemoryLimit();
    Watchdog watchdog;
    // The samples get 71, 72 and so on in table order, so adding a row in the middle changes the
    // damage done to the rows after it.
    quint32 seed = 71;
    int cases = 0;
    for (const Sample& sample : MakeSamples()) {
        CxImage good;
        // A sample that was broken from the start would be refused early, and its damaged copies
        // would show nothing.
        ASSERT_TRUE(good.Decode(sample.bytes, sample.formatId)) << sample.name << " does not decode whole";
        for (const Mutant& mutant : MakeMutants(sample, seed++)) {
            const QString what = QStringLiteral("%1, %2").arg(QLatin1String(sample.name), mutant.what);
            SCOPED_TRACE(what.toStdString());
            const QString path = QDir(dir.path()).filePath(QLatin1String(sample.name));
            // Each copy replaces the one before it under the sample's name, whose extension the
            // readers by path depend on.
            ASSERT_TRUE(WriteFile(path, mutant.bytes));
            // One time limit covers all the reads of this copy, up to Stop.
            watchdog.Start(what);
            // The results are dropped here and below, because a damaged file may be read or
            // refused; only a crash, a hang or too much memory counts.
            ExifReader::ReadFile(path);
            ExifReader::ReadBuffer(mutant.bytes);
            std::unique_ptr<CItemFile> item(
                CItemFileFromFolderAndName(dir.path(), QLatin1String(sample.name)));
            // The unnamed pointer owns the thumbnail and frees it at the end of the statement;
            // having none is fine too.
            std::unique_ptr<CxImage>(thumbnails->MakeThumbnail(item.get()));
            CxImage fromFile, fromBytes;
            fromFile.Load(path, sample.formatId);
            fromBytes.Decode(mutant.bytes, sample.formatId);
            watchdog.Stop();
            // Checked after each copy, so the first one to push the peak over the budget is the
            // one named in the trace.
            ASSERT_LE(PeakResidentBytes(), budget);
            ++cases;
        }
    }
    std::printf("%d damaged copies read\n", cases);
}

} // namespace
