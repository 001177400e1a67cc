#pragma once
// The camera-sized JPEG files the thumbnail benchmarks share, made once in a private temporary
// folder: QB_BENCH_PHOTOS of them (default 400), 4000 x 3000, textured, quality 90, every other
// one with a 160 x 120 EXIF thumbnail.
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/BenchPhotos.h"
#include "tests/support/ImageFixtures.h"

struct Photos {
    QTemporaryDir dir;
    std::vector<QString> paths;
    std::vector<QString> withThumbnail;
    std::vector<QString> withoutThumbnail;
    std::vector<QByteArray> bytes; // the files in memory, for the bare decode loop
};

// Removes a folder when the program ends, without Qt, whose exit routines may have run by then.
struct RemovedAtExit {
    std::string path;
    ~RemovedAtExit() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Made once and never destroyed; their folder (some 1.7 GB) is removed at exit.
inline Photos& TestPhotos() {
    static Photos* photos = [] {
        auto* p = new Photos;
        static RemovedAtExit removal{QFile::encodeName(p->dir.path()).toStdString()};
        const int count = qEnvironmentVariableIntValue("QB_BENCH_PHOTOS") > 0
                              ? qEnvironmentVariableIntValue("QB_BENCH_PHOTOS")
                              : 400;
        constexpr int kDistinct = 8; // textures are costly to make; files differ by their EXIF
        std::vector<QByteArray> encoded(kDistinct);
#pragma omp parallel for
        for (int i = 0; i < kDistinct; ++i)
            encoded[size_t(i)] = fixtures::EncodeJpeg(CameraPhoto(4000, 3000, i), 0, 90);
        const QByteArray thumb = fixtures::EncodeJpeg(CameraPhoto(160, 120, 1), 0, 90);
        for (int i = 0; i < count; ++i) {
            QByteArray file = encoded[size_t(i % kDistinct)];
            const bool thumbnailed = i % 2 == 0;
            file = fixtures::WithExif(file, fixtures::ExifSegment(1 + i % 2, QSize(4000, 3000),
                                                                  thumbnailed ? thumb : QByteArray()));
            const QString path = p->dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            fixtures::WriteFile(path, file);
            p->paths.push_back(path);
            (thumbnailed ? p->withThumbnail : p->withoutThumbnail).push_back(path);
            p->bytes.push_back(file);
        }
        return p;
    }();
    return *photos;
}
