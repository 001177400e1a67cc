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
// The thumbnail pass (CThumbWndPass.cpp) visits the source's items, visible positions first, and
// gives each a thumbnail of the pass size: kept, read from the thumbnail database, or made by the
// generators (CThumbWndGenerators.cpp) and written back, all in one transaction per pass.
//
// Threads: OnMessage runs on the worker thread (the histogram's outlines and the pass's item steps
// on OpenMP team threads too); AddWorkImage, RemoveWorkImage and EscapeWorkImages on any thread,
// under the list's lock. The generators draw on QImage only, never on a widget: what they need of
// the list (its background colour) is copied when the pass starts.
#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Quorbel/image/ImageThumbnails.h"
#include "Quorbel/image/MutexWrapper.h"
#include "Quorbel/image/WorkerRequests.h"
#include "platform/Messages.h"
#include "platform/Rect.h"

class CItemFile;
class CItemFolder;
class CppSQLite3DB;
class CppSQLite3Statement;
class CThumbManager;
class CThumbThread;
class CxImage;
class DecodeMemoryBudget;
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

class CThumbWnd : public QObject, public MessageReceiver, public ThumbnailWork {
public:
    CThumbWnd(CThumbManager* manager, CThumbThread* thread);
    ~CThumbWnd() override;

    bool event(QEvent* event) override;
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

    void AddWorkImage(CxImage* picture) override;
    void RemoveWorkImage(CxImage* picture) override;
    // Sets the escape flag of every picture in work, so a running decode or shrink returns early.
    void EscapeWorkImages();

    // --- The pass (CThumbWndPass.cpp) ---
    // The UM_THUMB_LOAD job over the manager's source.
    void ThumbnailPass();
    // True when the item ended with a usable thumbnail state; false when cancelled or null.
    bool LoadItemThumbnail(CItemFile* item, CppSQLite3DB* db);
    // Writes the item's row when its thumbnail is dirty.
    void StoreThumbnail(CItemFile* item, CppSQLite3DB* db);
    // Makes the item's thumbnail at the pass's size and gives it to the item (notify: tell its
    // owner), also when none could be made. True when one was made.
    bool GenerateThumbnail(CItemFile* item, bool notify);
    // The UM_THUMB_STORE job: makes the item's thumbnail and writes its row.
    void StoreItemJob(CItemFile* item);

    // --- Generators (CThumbWndGenerators.cpp): a new picture for the caller, or null ---
    CxImage* MakeThumbnail(CItemFile* item);
    CxImage* MakeFolderThumbnail(CItemFile* folder);
    // The cached folder background of that size (the worker's, not a copy); null when cancelled.
    const CxImage* GetFolderBackground(QObject* window, int width, int height);
    // The files of the folder up to and including the fourth picture, hidden entries and folders
    // left out; false when the folder cannot be listed. The caller owns the items.
    bool CollectFolderSamples(const QString& path, std::vector<std::unique_ptr<CItemFile>>& samples);
    CxImage* MakeTextThumbnail(QObject* window, const QString& path, int width, int height);
    const CxImage* GetTextBackground(int width, int height, QObject* window);
    // The desktop's cached thumbnail, else one made by the thumbnailer of the file's type.
    CxImage* MakeShellThumbnail(CItemFile* item, int width, int height);

    // 1 unless a thumbnail pass runs.
    int IsIdle() const { return m_idle; }
    // True once the job that runs has been stopped.
    bool Cancelled() const override;
    // The box of the pass; the pass takes the manager's size at its start.
    QSize GetPassSize() const { return m_thumbSize; }
    void SetPassSize(const QSize& size) { m_thumbSize = size; }
    // The list's background, under text thumbnails; invalid: white.
    void SetListBackground(const QColor& color) { m_listBackground = color; }

    // What a pass keeps of the list's decoded thumbnails against its memory budget.
    struct PassBudget;
    // The statements a pass compiles once on its connection.
    class PassStatements;

    // Tests: the bytes of decoded thumbnails a list keeps, and of the team's decodes at once; 0
    // goes back to the setting.
    static void SetThumbnailBudgetForTest(qint64 bytes);
    // Tests: the most memory the last sweep's decodes reserved at once, and the most of them at once.
    struct DecodePeak {
        qint64 bytes = 0;
        int count = 0;
    };
    static DecodePeak LastPassDecodePeakForTest();

private:
    void RunResample(CItemFile* item, UINT code, LPARAM lParam);
    void RunRefresh(CItemFile* item);
    void RunHistogram(CItemFile* item, HistogramData* data);
    void EndJob();
    // The pass's steps (CThumbWndPass.cpp).
    // The sweep; false when it ends with thumbnails dropped or left out for the memory budget.
    bool RunPassOn(CItemFolder* source, PassStatements& sql, int count, PassBudget& budget);
    void RunVisibleStep(CItemFolder* source, PassStatements& sql, std::pair<int, int> range,
                        PassBudget& budget);
    // After a sweep that had to drop thumbnails: serves each new visible range until stopped,
    // holding the database only while it serves one.
    void WatchVisibleRange(CItemFolder* source, PassStatements& sql, std::pair<int, int> seen,
                           PassBudget& budget);
    // Drops the thumbnails farthest from the visible range, never a visible one nor one as near as
    // nearest, until needed more bytes fit the budget; false when they do not. The positions from
    // loading on are about to be loaded.
    bool MakeRoom(CItemFolder* source, PassBudget& budget, qint64 nearest, qint64 needed, int loading);
    // Loads the positions begin to end (members: how many of a stack, 0 all) as far as the budget
    // lets them, until skip answers true; the first position not served (end when all were).
    int LoadPositions(CItemFolder* source, PassStatements& sql, int begin, int end, int members,
                      PassBudget& budget, const std::function<bool()>& skip = {});
    // Which of the positions begin to end get a thumbnail within the budget, room made for the
    // nearest to the visible range first; those holding one already are taken.
    std::vector<char> ReservePositions(CItemFolder* source, int begin, int end, PassBudget& budget);
    // Prepares the items and encodes their rows' pictures on the team until skip answers true,
    // their decodes sharing decodes, then writes the rows of those served in their order on this
    // thread; how many, from the first, were served.
    size_t LoadBlock(const std::vector<CItemFile*>& visits, PassStatements& sql, DecodeMemoryBudget* decodes,
                     const std::function<bool()>& skip = {});
    // After the sweep: gives the memory its decodes freed back to the system.
    void ReturnDecodeMemory(const PassBudget& budget);
    // LoadItemThumbnail up to the write: true when the item's row is to be written.
    bool PrepareItemThumbnail(CItemFile* item, PassStatements& sql);
    void ReadThumbnailRow(CItemFile* item, CppSQLite3Statement& select, const CppSQLite3DB& db);
    void StoreThumbnail(CItemFile* item, PassStatements& sql);
    // A thumbnail's row picture: its bytes (BMP for a folder, else JPEG; empty when it cannot be
    // encoded) and its size, both from the one picture, which the item may no longer show when the
    // row is written (the picture window takes the item over).
    struct EncodedThumbnail {
        QByteArray data;
        int width = 0;
        int height = 0;
    };
    // The row picture of a dirty thumbnail; false when there is no row to write.
    bool EncodeThumbnail(CItemFile* item, EncodedThumbnail& encoded);
    // Writes the row of the encoded picture (none when it has no bytes) and marks the thumbnail
    // written.
    void WriteEncodedThumbnail(CItemFile* item, PassStatements& sql, const EncodedThumbnail& encoded);
    void WriteThumbnailRow(CItemFile* item, PassStatements& sql, const EncodedThumbnail& encoded);
    // The folder's samples in listing order, handed to take until it answers false.
    bool ForEachFolderSample(const QString& path,
                             const std::function<bool(std::unique_ptr<CItemFile>)>& take);
    CxImage* MakeFolderSample(CItemFile* folder, CItemFile* sample, int width, int height);

    CThumbManager* m_manager;
    CThumbThread* m_thread;
    CMutexWrapper m_lock;
    QList<CxImage*> m_workImages;
    QSize m_thumbSize{160, 120};
    QColor m_listBackground;
    QFont m_textFont;
    // The cached backgrounds of the folder and text generators, under m_lock.
    std::unique_ptr<CxImage> m_folderBackground;
    std::unique_ptr<CxImage> m_textBackground;
    int m_idle = 1;
    int m_sizeChanged = 0;
    quint64 m_jobGeneration = 0;
};
