#pragma once
// Fakes for the file item's picture tests: an owner window that records its messages and stores
// handed-over pictures as a list or a picture window does, picture services that decode to a set
// size, and the main frame's services.
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QThread>

#include <atomic>
#include <functional>

#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/catalogue/ItemPictureServices.h"
#include "platform/image/CxImage.h"

namespace itemtest {

// A picture of a size; its first pixel carries a tag so that tests can tell pictures apart.
inline CxImage* Picture(int width, int height, int tag = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(tag & 0xFF, 0, 0));
    return new CxImage(image);
}

inline int TagOf(const CxImage* picture) {
    return picture ? qRed(picture->GetPixelColor(0, 0)) : -1;
}

struct Message {
    UINT code;
    WPARAM wParam;
    LPARAM lParam;
    QThread* thread;
};

class FakeOwner : public QObject, public ItemOwner {
public:
    explicit FakeOwner(bool list) : m_list(list) {}

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        messages.append({code, wParam, lParam, QThread::currentThread()});
        auto* item = reinterpret_cast<CItemFile*>(wParam);
        auto* picture = reinterpret_cast<CxImage*>(lParam);
        switch (code) {
        case UM_SET_ITEM_THUMB_PTR:
            if (m_list)
                item->SetCurrentImageAlias(picture, true);
            else
                item->SetWorkImage(picture, true);
            stored.store(true);
            break;
        case UM_SET_ITEM_IMAGE_PTR:
            item->SetImage(picture);
            break;
        case UM_SET_ITEM_WORK_IMAGE:
            item->SetCurrentImage(picture, true);
            break;
        case UM_SET_ITEM_THUMB_STATE:
            item->SetThumbBitmap(lParam != 0);
            break;
        case UM_GET_THUMB_SIZE:
            *reinterpret_cast<QSize*>(wParam) = thumbSize;
            break;
        case UM_GET_THUMB_SIZE_EX:
            *reinterpret_cast<ThumbSizeRequest*>(wParam) = sizeRequest;
            break;
        default:
            break;
        }
        return 0;
    }
    bool IsItemFocused(int) override { return focused; }
    bool IsListControl() const override { return m_list; }

    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }

    QList<Message> Received(UINT code) const {
        QList<Message> found;
        for (const Message& message : messages)
            if (message.code == code)
                found.append(message);
        return found;
    }

    QList<Message> messages;
    std::atomic<bool> stored{false};
    bool focused = false;
    QSize thumbSize{160, 120};
    ThumbSizeRequest sizeRequest;

private:
    bool m_list;
};

// Decodes every item to a picture of one size, and counts the edits it is asked to apply.
class FakePictureServices : public ItemPictureServices {
public:
    FakePictureServices() { SetItemPictureServices(this); }
    ~FakePictureServices() override { SetItemPictureServices(nullptr); }

    CxImage* LoadItemImage(CItemFile*) override {
        return size.isEmpty() ? nullptr : Picture(size.width(), size.height(), 7);
    }
    CxImage* LoadItemImageFitted(CItemFile* item, const QSize&, bool, bool) override {
        return LoadItemImage(item);
    }
    CxImage* LoadItemImageScaled(CItemFile* item, double) override { return LoadItemImage(item); }
    bool WriteThumbnailTempFile(CxImage*, CItemFile*, QString&) override { return false; }
    bool ScaleImageCmdToImage(ImageCmd*, CItemFile*, CxImage*) override { return true; }
    // Each applied command adds one to the picture's tag.
    bool ApplyImageEffect(ImageCmd*, CxImage* picture) override {
        picture->SetPixelColor(0, 0, qRgb(TagOf(picture) + 1, 0, 0));
        return true;
    }
    void RemoveFromImageCache(CItemFile* item) override { item->SetCached(0); }
    void ReportWorkImageToCache(CItemFile*, CxImage*) override {}

    QSize size{4000, 3000};
};

class FakeAppServices : public AppServices {
public:
    FakeAppServices() { SetAppServices(this); }
    ~FakeAppServices() override { SetAppServices(nullptr); }

    QString GetNewDocTitle() override { return QStringLiteral("Untitled 1"); }
    QObject* EmptyTextPanel() override {
        textPanelThread = QThread::currentThread();
        ++textPanelEmptied;
        return &textBuffer;
    }
    QObject* GetFilmStripWindow() override { return filmStrip; }
    QObject* GetVisibleTaskPaneWindow() override { return taskPane; }
    bool IsSizePanelActive() override { return sizePanelActive; }
    void UpdatePreviewPane(CItemFile*) override { ++previewUpdates; }
    void UpdateHistogramPane(CItemFile*) override { ++histogramUpdates; }

    QObject textBuffer;
    QObject* filmStrip = nullptr;
    QObject* taskPane = nullptr;
    bool sizePanelActive = false;
    QThread* textPanelThread = nullptr;
    int textPanelEmptied = 0;
    int previewUpdates = 0;
    int histogramUpdates = 0;
};

// Runs work on a new thread while this thread keeps processing events, as the user-interface
// thread does while it waits for a worker.
inline void RunOnWorker(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    QThread* thread = QThread::create([&] {
        work();
        done.store(true);
    });
    thread->start();
    while (!done.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    thread->wait();
    delete thread;
}

// Delivers the messages posted so far.
inline void DeliverPosted() {
    QCoreApplication::sendPostedEvents();
}

} // namespace itemtest
