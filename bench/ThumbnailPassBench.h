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
