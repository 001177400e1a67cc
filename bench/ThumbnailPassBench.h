#pragma once
// What the thumbnail benchmarks share: camera-like photos made in memory, a catalogue in a
// temporary folder for each measured pass, folders of fresh items over files, the wait for the
// thumbnail worker to go idle, and the pass's yardstick loop over TurboJPEG.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QTemporaryDir>

#include <omp.h>
#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "bench/BenchPhotos.h"

// A catalogue in a temporary folder, made afresh for each measured pass so the thumbnail database
// starts empty.
class PassCatalogue {
public:
    PassCatalogue() {
        theApp.SetUpPaths(m_dir.path(), m_dir.path(), "Halvenor", "Quorbel", "1.0");
        CDBManager2::Initialize();
    }
    ~PassCatalogue() { CDBManager2::DeleteInstance(); }

private:
    QTemporaryDir m_dir;
};

// A folder of count fresh items over the paths taken in turn, each under a file id of its own so
// that each gets a row.
inline std::unique_ptr<CItemFolder> PassFolder(const std::vector<QString>& paths, int count) {
    auto source = std::make_unique<CItemFolder>(nullptr);
    for (int i = 0; i < count; ++i) {
        const QString& path = paths[size_t(i) % paths.size()];
        CItemFile* item = CItemFileFromPath(path, nullptr);
        item->RefreshFileStatus();
        item->SetFileId(i + 1);
        source->AddItem(item);
    }
    return source;
}

// Until the worker has ended its jobs, handling the events it posts meanwhile.
inline void WaitIdle(CThumbManager& manager) {
    while (!manager.GetThread()->Done().WaitFor(2))
        QCoreApplication::processEvents();
}

// Area average of a BGRA picture into the box keeping the aspect (the yardstick's shrink).
inline void AreaShrink(const unsigned char* pixels, int sw, int sh, std::vector<unsigned char>& out,
                       QSize box = QSize(160, 120)) {
    const double scale = std::min(double(box.width()) / sw, double(box.height()) / sh);
    const int tw = std::max(1, int(sw * scale)), th = std::max(1, int(sh * scale));
    out.resize(size_t(tw) * size_t(th) * 4);
    for (int y = 0; y < th; ++y) {
        const int y0 = y * sh / th, y1 = std::max(y0 + 1, (y + 1) * sh / th);
        for (int x = 0; x < tw; ++x) {
            const int x0 = x * sw / tw, x1 = std::max(x0 + 1, (x + 1) * sw / tw);
            unsigned sum[4] = {};
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += pixels[(size_t(yy) * size_t(sw) + size_t(xx)) * 4 + size_t(c)];
            const unsigned n = unsigned((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 4; ++c)
                out[(size_t(y) * size_t(tw) + size_t(x)) * 4 + size_t(c)] =
                    static_cast<unsigned char>(sum[c] / n);
        }
    }
}

// The yardstick of the pass: each file read from disk, decoded at 1/8 into a reused buffer and
// area-shrunk to the box, on the OpenMP team (or as many of its threads as given).
inline qint64 YardstickLoop(const std::vector<QString>& paths, QSize box = QSize(160, 120),
                            int threads = omp_get_max_threads()) {
    qint64 done = 0;
#pragma omp parallel num_threads(threads) reduction(+ : done)
    {
        tjhandle handle = tjInitDecompress();
        std::vector<unsigned char> buffer, shrunk;
#pragma omp for schedule(dynamic, 1)
        for (int i = 0; i < int(paths.size()); ++i) {
            QFile file(paths[size_t(i)]);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
            int w = 0, h = 0, sub = 0, cs = 0;
            if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(bytes.size()), &w, &h, &sub,
                                    &cs) != 0)
                continue;
            const int sw = (w + 7) / 8, sh = (h + 7) / 8;
            buffer.resize(size_t(sw) * size_t(sh) * 4);
            if (tjDecompress2(handle, data, static_cast<unsigned long>(bytes.size()), buffer.data(), sw,
                              sw * 4, sh, TJPF_BGRA, 0) != 0)
                continue;
            AreaShrink(buffer.data(), sw, sh, shrunk, box);
            ++done;
        }
        tjDestroy(handle);
    }
    return done;
}
