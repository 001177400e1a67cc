#pragma once
// The thumbnail worker's receiver of jobs: an object living on the worker thread that takes the
// job messages below one at a time. Every job ends by marking the worker idle (its thread's done
// event). While a job runs, the pictures it is decoding or shrinking stand in the in-work list so
// that a stop from the user-interface thread can escape them inside their decode.
//
// A job carries the generation it was posted in; when the manager's generation has moved on (a
// stop or a newer request), the job is dropped unrun, or its result deleted unshown. Results reach
// windows only through the item's hand-overs (CItemFile::PutCurrentImage), never directly.
//
// Threads: OnMessage runs on the worker thread (the histogram's outlines on OpenMP team threads
// too); AddWorkImage, RemoveWorkImage and EscapeWorkImages on any thread, under the list's lock.
#include <QList>
#include <QObject>
#include <QSize>

#include "Quorbel/image/MutexWrapper.h"
#include "platform/Messages.h"
#include "platform/Rect.h"

class CItemFile;
class CThumbManager;
class CThumbThread;
class CxImage;
class QPoint;

// Jobs, posted to the worker (wParam, lParam as noted).
inline constexpr UINT UM_THUMB_LOAD = 0x1850;          // 0, 0: thumbnail pass over the source
inline constexpr UINT UM_THUMB_STORE = 0x1851;         // item, 0: store its thumbnail
inline constexpr UINT UM_THUMB_RESAMPLE_RECT = 0x1857; // item, FitRequest*: decode to fit
inline constexpr UINT UM_THUMB_RESAMPLE_ZOOM = 0x1858; // item, ZoomRequest* or 0: decode at a zoom
inline constexpr UINT UM_THUMB_REFRESH_ITEM = 0x1859;  // item, 0: reload one item
inline constexpr UINT UM_HISTOGRAM_COMPUTE = 0x185A;   // item or 0, HistogramData*
// The reply of the histogram job, posted to the item's owner or the record's notify window.
inline constexpr UINT UM_HISTOGRAM_READY = 0x185B;

struct FitRequest {
    QSize size;
    int mode = 1;
    bool shrink = true;
};

struct ZoomRequest {
    double zoom = 1.0;
    bool shrink = true;
};

// The record a histogram window hands to its manager; it stays the window's.
struct HistogramData {
    CxImage* picture = nullptr;      // measured; null: the item's list picture (borrowed)
    quint32 counts[4][256] = {};     // red, green, blue, grey
    QPoint polygons[4][258];         // one outline per table
    quint32 maximum = 0;             // the largest count; 0: counts still to be made
    QBRect area;                     // the drawing area in the requesting window
    int logarithmic = 0;             // 1: logarithmic vertical scale
    int ready = 0;                   // 1 once the outlines are complete
    QObject* notifyWindow = nullptr; // gets the reply when no item is given
};

class CThumbWnd : public QObject, public MessageReceiver {
public:
    CThumbWnd(CThumbManager* manager, CThumbThread* thread);
    ~CThumbWnd() override;

    bool event(QEvent* event) override;
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

    void AddWorkImage(CxImage* picture);
    void RemoveWorkImage(CxImage* picture);
    // Sets the escape flag of every picture in work, so a running decode or shrink returns early.
    void EscapeWorkImages();

    // Makes the item's thumbnail at the pass's size (notify: tell its owner).
    void GenerateThumbnail(CItemFile* item, bool notify);

    // 1 unless a thumbnail pass runs.
    int IsIdle() const { return m_idle; }

private:
    bool Cancelled() const;
    void RunResample(CItemFile* item, UINT code, LPARAM lParam);
    void RunRefresh(CItemFile* item);
    void RunHistogram(CItemFile* item, HistogramData* data);
    void RunThumbnailPass();
    void EndJob();

    CThumbManager* m_manager;
    CThumbThread* m_thread;
    CMutexWrapper m_lock;
    QList<CxImage*> m_workImages;
    QSize m_thumbSize{160, 120};
    int m_idle = 1;
    int m_sizeChanged = 0;
    quint64 m_jobGeneration = 0;
};
