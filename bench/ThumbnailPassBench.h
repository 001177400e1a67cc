#pragma once
// What the thumbnail benchmarks share: camera-like photos made in memory, a catalogue in a
// temporary folder for each measured pass, folders of fresh items over files, and the wait for
// the thumbnail worker to go idle.
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/image/CThumbManager.h"
#include "Quorbel/image/CThumbThread.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/shell/QuorbelApp.h"

// Smooth colour fields with fine noise, so the encoder sees camera-like detail.
inline QImage Photo(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGB32);
    quint32 state = 2463534242u + quint32(seed) * 7919u;
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state & 31) - 16;
            const int r = ((x + seed * 50) * 255 / w + noise) & 255;
            const int g = (y * 255 / h + noise / 2) & 255;
            const int b = (((x / 64 + y / 64) & 1) * 120 + 60 + noise) & 255;
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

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
