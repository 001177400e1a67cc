#pragma once
// Fakes for the processing, save and effect-preview worker tests: picture services that decode
// every item to its recorded size (with the real command fitting, or none fitting, and the real
// application), the main
// frame's services recording progress, folder-watch pauses and the task pane, an owner that
// records what it is sent, and a gate that holds a worker's event loop.
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/catalogue/ItemPictureServices.h"
#include "Quorbel/workers/CSaveManager.h"
#include "Quorbel/workers/EffectPreviewTarget.h"
#include "platform/image/CxImage.h"
#include "tests/Quorbel/catalogue/FactServices.h"

namespace workertest {

// Delivers what is queued to the user-interface thread, and what that posts in turn.
inline void DeliverPosted() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

// A picture whose pixels differ from row to row and column to column, so that every operation
// shows in them.
inline CxImage* Pattern(int width, int height, int seed = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 7 + seed) & 0xFF, (y * 5 + seed * 3) & 0xFF, (x + y + seed) & 0xFF));
    return new CxImage(image);
}

inline bool SamePixels(const CxImage* a, const CxImage* b) {
    return a && b &&
           a->GetQImage().convertToFormat(QImage::Format_RGB32) ==
               b->GetQImage().convertToFormat(QImage::Format_RGB32);
}

// Decodes an item to a pattern of its recorded size; fitting and applying stay the real ones.
class SizedPictureServices : public ItemPictureServices {
public:
    SizedPictureServices() { SetItemPictureServices(this); }
    ~SizedPictureServices() override { SetItemPictureServices(nullptr); }

    CxImage* LoadItemImage(CItemFile* item) override {
        ++decodes;
        if (item->GetWidth() == 0 || item->GetHeight() == 0)
            return nullptr;
        return Pattern(int(item->GetWidth()), int(item->GetHeight()), int(item->GetFileSize() & 0xFF));
    }
    CxImage* LoadItemImageFitted(CItemFile* item, const QSize&, bool, bool) override {
        return LoadItemImage(item);
    }
    CxImage* LoadItemImageScaled(CItemFile* item, double) override { return LoadItemImage(item); }
    bool WriteThumbnailTempFile(CxImage*, CItemFile*, QString&) override { return false; }
    bool ScaleImageCmdToImage(ImageCmd* command, CItemFile* item, CxImage* picture) override {
        return !refuseFit && ItemPictureServices::ScaleImageCmdToImage(command, item, picture);
    }
    void RemoveFromImageCache(CItemFile* item) override { item->SetCached(0); }
    void ReportWorkImageToCache(CItemFile*, CxImage*) override {}

    std::atomic<int> decodes{0};
    // Set: no command fits any picture.
    std::atomic<bool> refuseFit{false};
};

// An effect button as the preview worker sees it: the command it previews and the pictures it
// was handed.
class PreviewButton : public EffectPreviewTarget {
public:
    explicit PreviewButton(UINT commandId) : m_commandId(commandId) {}
    UINT GetCommandId() const override { return m_commandId; }
    void SetPreviewImage(CxImage* picture) override {
        m_preview.reset(picture);
        ++handed;
    }
    const CxImage* GetPreviewImage() const { return m_preview.get(); }
    int handed = 0;

private:
    UINT m_commandId;
    std::unique_ptr<CxImage> m_preview;
};

class RecordingAppServices : public FactServices {
public:
    QString GetNewDocTitle() override { return QStringLiteral("Untitled 1"); }
    QObject* GetVisibleTaskPaneWindow() override { return taskPane; }
    void SetFrameProgress(long value) override {
        progress.append(value);
        if (onProgress)
            onProgress(value);
    }
    void PauseFolderWatch(const QStringList& folders) override {
        paused.append(folders);
        pauseThreads.append(QThread::currentThread());
    }
    void ResumeFolderWatch(const QStringList& folders, bool) override { resumed.append(folders); }

    // Runs the user-interface thread's events until the frame has heard the end of jobs jobs.
    bool WaitForJobEnds(int jobs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (progress.count(101) < jobs && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        return progress.count(101) >= jobs;
    }

    QObject* taskPane = nullptr;
    std::function<void(long)> onProgress;
    QList<long> progress;
    QList<QStringList> paused;
    QList<QThread*> pauseThreads;
    QList<QStringList> resumed;
};

// Records every message on the user-interface thread; as a picture window it stores the pictures
// handed to it, and it answers the Save As request with the next name of its list (empty: cancel).
class RecordingOwner : public QObject, public ItemOwner {
public:
    explicit RecordingOwner(bool list = false) : m_list(list) {}

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        received.append(code);
        auto* item = reinterpret_cast<CItemFile*>(wParam);
        auto* picture = reinterpret_cast<CxImage*>(lParam);
        switch (code) {
        case UM_SET_ITEM_THUMB_PTR:
            if (m_list)
                item->SetCurrentImageAlias(picture, true);
            else
                item->SetWorkImage(picture, true);
            return 0;
        case UM_SET_ITEM_WORK_IMAGE:
            item->SetCurrentImage(picture, true);
            return 0;
        default:
            return OnOtherMessage(code, wParam, lParam);
        }
    }
    // The list of written paths is the receiver's.
    virtual LRESULT OnOtherMessage(UINT code, WPARAM wParam, LPARAM) {
        if (code == UM_SAVE_DONE)
            delete reinterpret_cast<QStringList*>(wParam);
        return 0;
    }
    bool IsItemFocused(int) override { return false; }
    bool IsListControl() const override { return m_list; }
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }

    int Count(UINT code) const { return int(received.count(code)); }

    QList<UINT> received;

private:
    bool m_list;
};

// Holds a worker's event loop until opened, so that jobs posted meanwhile wait unrun.
class WorkerGate {
public:
    explicit WorkerGate(QObject* window) {
        QMetaObject::invokeMethod(
            window,
            [this] {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_entered = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_open; });
            },
            Qt::QueuedConnection);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_entered; });
    }
    void OpenLater(int milliseconds) {
        m_opener = std::thread([this, milliseconds] {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
            m_changed.notify_all();
        });
    }
    ~WorkerGate() {
        if (m_opener.joinable())
            m_opener.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
    std::thread m_opener;
};

} // namespace workertest
