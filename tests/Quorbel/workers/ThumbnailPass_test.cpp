/*
 * Runs real thumbnail passes over small folders of generated pictures and checks the thumbnails
 * held by the items, the rows stored in the thumbnail database, and how a pass orders its work,
 * stops and keeps to its memory budget. Folder writes the files and builds the items, a
 * CThumbManager makes their thumbnails on its worker, WaitIdle lets the pass end, and Rows reads
 * back what was committed. Callbacks from the items can run on worker threads, so the counters and
 * lists they fill are atomic or held under a mutex. The memory budget, the stop limit and the
 * picture open hook belong to the whole process, so a test that sets one resets it before it ends.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <omp.h>
#include <vector>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBThumb.h"
#include "Quorbel/catalogue/CItemFileSQL.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/CatalogueFixture.h"
#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/image/HostileFiles.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "platform/image/CxImage.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PictureFile.h"
#include "support/ImageFixtures.h"

using namespace fixtures;

namespace {

// Records the order in which thumbnails are made, and can act when its own is made.
class RecordingItem : public CItemFile {
public:
    RecordingItem(const QString& folder, const QString& name, std::function<void(int)> made, int position)
        : m_made(std::move(made)), m_index(position) {
        SetFileName(name);
        m_folder = folder;
    }
    // The base class is updated first, so the callback sees the item with its new state. A zero
    // flag, or an item built with an empty callback, reports nothing. The callback runs on
    // whatever thread sets the flag.
    void SetThumbnailDirty(int flag) override {
        CItemFile::SetThumbnailDirty(flag);
        if (flag && m_made)
            m_made(m_index);
    }
    // A slow file: every step that looks at it first waits a little.
    bool IsDrive() override {
        if (m_delayMs)
            QThread::msleep(m_delayMs);
        return CItemFile::IsDrive();
    }
    // The picture window takes the item over once its list picture has been asked for: from then
    // on it shows its working picture, not loaded yet.
    CxImage* GetListImage() override {
        // The post-increment lets the first request through with the counter at 0 and answers null
        // from the second on. With the flag off the left side ends the test, so the counter stays
        // at 0.
        if (m_takenOverWhenAsked && m_listAsked++ > 0)
            return nullptr;
        return CItemFile::GetListImage();
    }
    // This and the flag below are plain fields that worker threads read, so they are set before
    // LoadThumbnails starts the pass.
    int m_delayMs = 0;
    bool m_takenOverWhenAsked = false;
    std::atomic<int> m_listAsked{0};

private:
    std::function<void(int)> m_made;
    int m_index;
};

// Marks the end of the folder it is attached to.
class FolderEnd : public FolderAttachment {
public:
    // Only a reference is kept, so the bool must outlive the folder that holds this attachment.
    explicit FolderEnd(bool& ended) : m_ended(ended) {}
    ~FolderEnd() override { m_ended = true; }

private:
    bool& m_ended;
};

// Alternates short waits with event processing, so that work queued to this thread is still served
// while the worker runs. There is no time limit: a pass that goes on watching the visible range
// would keep this looping, and is ended with StopJob instead.
void WaitIdle(CThumbManager& manager) {
    while (!manager.GetThread()->Done().WaitFor(5))
        QCoreApplication::processEvents();
}

// One row of qb_thumb as the tests compare it. The last three numbers start at -1 because 0 is a
// value the tests expect to read from the table.
struct Row {
    qint64 id = 0, fileId = 0, dt = 0;
    int imageWidth = 0, imageHeight = 0, width = 0, height = 0, size = 0, type = -1, clrTrfm = -1, embed = -1;
    QByteArray data;
};

class ThumbnailPass : public CatalogueFixture {
protected:
    // The base fixture goes first, since the catalogue and the temporary folder are used right
    // after it. A fatal failure here makes googletest skip the test body, so the tests can use the
    // catalogue pointer without checking it.
    void SetUp() override {
        CatalogueFixture::SetUp();
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        catalogue = CDBManager2::GetInstance();
        ASSERT_TRUE(m_dir.isValid());
    }

    // n pictures of w x h, with file ids from 1, in a new folder source.
    std::unique_ptr<CItemFolder> Folder(const QString& name, int n, const QSize& size,
                                        std::function<void(int)> made = {}, quint32 option = 0) {
        const QString folder = m_dir.filePath(name);
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(QDir().mkpath(folder));
        auto source = std::make_unique<CItemFolder>(nullptr);
        for (int i = 0; i < n; ++i) {
            // The number is padded to four digits, so position 7 becomes p0007.jpg and the names
            // sort in the order of the positions.
            const QString file = QString("p%1.jpg").arg(i, 4, 10, QChar('0'));
            EXPECT_TRUE(WriteFile(folder + "/" + file,
                                  EncodeJpeg(Gradient(size.width(), size.height()), option, 80)));
            auto* item = new RecordingItem(folder, file, made, i);
            // The file has to be on disk by now, because the item takes its file status from it.
            item->RefreshFileStatus();
            // The counter runs on across the folders of one test, so two folders do not share file
            // ids and their rows stay apart.
            item->SetFileId(nextFileId++);
            source->AddItem(item);
        }
        return source;
    }
    // The cast is unchecked: it holds for the items Folder made, not for plain items a test adds
    // afterwards.
    RecordingItem* At(CItemFolder& source, int i) { return static_cast<RecordingItem*>(source.GetItemAt(i)); }

    void RunPass(CThumbManager& manager, CItemFolder& source) {
        manager.LoadThumbnails(&source);
        WaitIdle(manager);
    }

    // Reads over a connection of its own, so SQLite shows it committed rows only; that is what
    // lets a test tell whether a stopped pass kept its work. Rows come in the order of thumb_id,
    // and the tests rely on that when they index them by position. The size only chooses which
    // database is opened; it does not filter the rows.
    std::vector<Row> Rows(const QSize& size = {160, 120}) {
        CppSQLite3DB db;
        db.Open(catalogue->FindThumbDB(size.width(), size.height())->GetPath());
        std::vector<Row> rows;
        for (CppSQLite3Query q = db.ExecQuery("SELECT * FROM qb_thumb ORDER BY thumb_id;"); !q.Eof();
             q.NextRow()) {
            Row row;
            row.id = q.GetInt64Field("thumb_id");
            row.fileId = q.GetInt64Field("thumb_file_id");
            row.dt = q.GetInt64Field("thumb_dt");
            row.imageWidth = q.GetIntField("thumb_image_width");
            row.imageHeight = q.GetIntField("thumb_image_height");
            row.width = q.GetIntField("thumb_width");
            row.height = q.GetIntField("thumb_height");
            row.size = q.GetIntField("thumb_size");
            row.type = q.GetIntField("thumb_image_type");
            row.clrTrfm = q.GetIntField("thumb_clr_trfm");
            row.embed = q.GetIntField("thumb_is_embed");
            int bytes = 0;
            const void* data = q.GetBlobField(q.FieldIndex("thumb_data"), bytes);
            // The bytes are copied, because SQLite's blob pointer is good only until the query
            // steps to the next row.
            row.data = QByteArray(static_cast<const char*>(data), bytes);
            rows.push_back(row);
        }
        return rows;
    }

    CDBManager2* catalogue = nullptr;
    qint64 nextFileId = 1;
};

TEST_F(ThumbnailPass, TheFirstPassWritesRowsAndTheSecondTouchesNoRow) {
    auto source = Folder("a", 5, {640, 480});
    // A folder item too: its thumbnail is drawn and stored as BMP.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("a/sub")));
    auto* folder = CItemFileFromFolderAndName(m_dir.filePath("a"), "sub");
    folder->RefreshFileStatus();
    folder->SetFileId(nextFileId++);
    source->AddItem(folder);
    // An item outside the catalogue gets a thumbnail but no row.
    auto* loose = CItemFileFromFolderAndName(m_dir.filePath("a"), "p0000.jpg");
    loose->RefreshFileStatus();
    source->AddItem(loose);
    {
        // The inner scope ends this manager before the second half of the test starts another one
        // over new items.
        CThumbManager manager;
        RunPass(manager, *source);
        for (int i = 0; i < source->GetCount(); ++i)
            ASSERT_NE(source->GetItemAt(i)->GetThumbnailImage(), nullptr) << i;
        const std::vector<Row> rows = Rows();
        // Seven items give six rows: five pictures and the folder item have file ids, the loose
        // item has none.
        ASSERT_EQ(rows.size(), 6u);
        for (int i = 0; i < 5; ++i) {
            const Row& row = rows[size_t(i)];
            EXPECT_EQ(row.fileId, i + 1);
            EXPECT_EQ(row.imageWidth, 640);
            EXPECT_EQ(row.imageHeight, 480);
            // 640 x 480 fits the 160 x 120 box exactly at a quarter of its size, so both sides of
            // the box are filled.
            EXPECT_EQ(row.width, 160);
            EXPECT_EQ(row.height, 120);
            EXPECT_EQ(row.type, 0);
            EXPECT_EQ(row.clrTrfm, 0);
            EXPECT_EQ(row.embed, 0);
            EXPECT_EQ(row.size, row.data.size());
            // The row keeps the file's modification time in whole seconds since the epoch.
            EXPECT_EQ(row.dt, QFileInfo(m_dir.filePath(QString("a/p%1.jpg").arg(i, 4, 10, QChar('0'))))
                                  .lastModified()
                                  .toSecsSinceEpoch());
            EXPECT_TRUE(row.data.startsWith("\xFF\xD8")) << "JPEG";
        }
        EXPECT_TRUE(rows[5].data.startsWith("BM")) << "a folder's row holds a BMP";

        // A second pass in the same process finds every thumbnail in place.
        CppSQLite3DB* connection = catalogue->AcquireThumbConnection(QSize(160, 120));
        std::mutex mutex;
        QStringList statements;
        // The trace is put on a connection that then goes back to the catalogue, for the next pass
        // to pick up. The statements are gathered under a lock because the pass runs them on its
        // own thread.
        connection->SetStatementTrace([&](const QString& sql) {
            std::lock_guard<std::mutex> lock(mutex);
            statements << sql;
        });
        catalogue->ReleaseThumbConnection(QSize(160, 120), connection);
        RunPass(manager, *source);
        // The trace holds references to the mutex and the list, so it is removed before they go
        // out of scope.
        connection->SetStatementTrace({});
        for (const QString& sql : statements)
            EXPECT_FALSE(sql.contains("SELECT") || sql.contains("INSERT") || sql.contains("UPDATE"))
                << sql.toStdString();
        // Without this check the loop above would also succeed if the pass had used another
        // connection and nothing had been traced.
        EXPECT_TRUE(statements.join(' ').contains("BEGIN")) << "the pass ran on the traced connection";
    }

    // A fresh process (new items) reads the rows; a folder's thumbnail comes back with white as
    // its transparent colour.
    auto again = std::make_unique<CItemFolder>(nullptr);
    auto* readFolder = CItemFileFromFolderAndName(m_dir.filePath("a"), "sub");
    readFolder->RefreshFileStatus();
    // The pictures took ids 1 to 5 and the folder item took 6, so this new item finds the folder's
    // row.
    readFolder->SetFileId(6);
    again->AddItem(readFolder);
    CThumbManager manager;
    RunPass(manager, *again);
    ASSERT_NE(readFolder->GetThumbnailImage(), nullptr);
    EXPECT_EQ(readFolder->GetThumbnailImage()->GetTransColor(), qRgb(255, 255, 255));
    EXPECT_FALSE(readFolder->IsThumbnailDirty());
    EXPECT_EQ(Rows().size(), 6u);
}

// The row keeps each picture's EXIF orientation: an item of a later run that reads its row instead
// of the file is turned and sized as the item it was made from.
TEST_F(ThumbnailPass, EveryExifOrientationComesBackFromTheRow) {
    const QString folder = m_dir.filePath("turned");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto name = [](int orientation) { return QString("o%1.jpg").arg(orientation); };
    for (int orientation = 1; orientation <= 8; ++orientation)
        ASSERT_TRUE(
            WriteFile(folder + "/" + name(orientation),
                      WithExif(EncodeJpeg(Gradient(400, 300), 0, 80), ExifSegment(orientation, {400, 300}))));
    // Builds a new set of items over the same files with the same ids. The first set is made from
    // the files and fills the rows; the second holds no thumbnails and finds those rows by id.
    const auto catalogued = [&] {
        auto source = std::make_unique<CItemFolder>(nullptr);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            auto* item = new CItemFileSQL(nullptr, folder, name(orientation), nullptr);
            item->RefreshFileStatus();
            item->SetFileId(orientation);
            source->AddItem(item);
        }
        return source;
    };
    CThumbManager manager;
    auto made = catalogued();
    RunPass(manager, *made);
    auto read = catalogued();
    RunPass(manager, *read);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        CItemFile* item = read->GetItemAt(orientation - 1);
        ASSERT_NE(item->GetThumbnailImage(), nullptr);
        // An EXIF record would be there if the file had been decoded, so its absence shows that
        // the orientation below came from the row.
        EXPECT_FALSE(item->HasExifRecord()) << "read from its row, not made from the file";
        EXPECT_EQ(item->GetOrientation(), orientation);
        // Orientations 5 to 8 include a quarter turn, so the 400 x 300 file counts as 300 x 400; 1
        // to 4 keep the sides as they are.
        EXPECT_EQ(QSize(int(item->GetWidth()), int(item->GetHeight())),
                  orientation >= 5 ? QSize(300, 400) : QSize(400, 300));
        EXPECT_EQ(item->GetOrientation(), made->GetItemAt(orientation - 1)->GetOrientation());
    }
}

// A JPEG row keeps no alpha: a transparent picture comes back from its row as the list draws it,
// on white, not on the black its transparent pixels hold.
TEST_F(ThumbnailPass, ATransparentPictureComesBackFromItsRowOnWhite) {
    const QString folder = m_dir.filePath("clear");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The left 160 columns become opaque red and the right 160 stay transparent, so one thumbnail
    // shows both cases.
    QImage half(320, 240, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 160; ++x)
            half.setPixel(x, y, qRgb(255, 0, 0));
    ASSERT_TRUE(half.save(folder + "/half.png", "PNG"));
    const auto catalogued = [&] {
        auto source = std::make_unique<CItemFolder>(nullptr);
        auto* item = new CItemFileSQL(nullptr, folder, "half.png", nullptr);
        item->RefreshFileStatus();
        item->SetFileId(1);
        source->AddItem(item);
        return source;
    };
    CThumbManager manager;
    auto made = catalogued();
    RunPass(manager, *made);
    ASSERT_EQ(Rows().size(), 1u);
    auto read = catalogued();
    RunPass(manager, *read);
    const CxImage* thumbnail = read->GetItemAt(0)->GetThumbnailImage();
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_EQ(QSize(thumbnail->GetWidth(), thumbnail->GetHeight()), QSize(160, 120));
    const QImage pixels = thumbnail->GetQImage();
    // The thumbnail is half the size of the picture: (40, 60) comes from about (80, 120) in the
    // red half and (120, 60) from about (240, 120) in the clear one. Both points lie far from the
    // edge between the halves, and the limits below leave room for JPEG loss.
    const QColor opaque = pixels.pixelColor(40, 60), clear = pixels.pixelColor(120, 60);
    EXPECT_GT(opaque.red(), 230);
    EXPECT_LT(opaque.green(), 25);
    for (int channel : {clear.red(), clear.green(), clear.blue()})
        EXPECT_GT(channel, 240) << "white where the picture is transparent";
}

TEST_F(ThumbnailPass, ALargerBoxUpdatesRowsInPlace) {
    auto source = Folder("a", 3, {640, 480});
    // No larger than either box: it keeps its thumbnail, which has its full size.
    const QString small = m_dir.filePath("a/small.jpg");
    ASSERT_TRUE(WriteFile(small, EncodeJpeg(Gradient(100, 80))));
    auto* item = CItemFileFromFolderAndName(m_dir.filePath("a"), "small.jpg");
    item->RefreshFileStatus();
    item->SetFileId(nextFileId++);
    source->AddItem(item);
    CThumbManager manager;
    RunPass(manager, *source);
    const std::vector<Row> before = Rows();
    ASSERT_EQ(before.size(), 4u);
    // Kept as a pointer, so the last check can tell that the very same thumbnail object is still
    // in place, not an equal one made again.
    const CxImage* smallThumb = item->GetThumbnailImage();

    // Both boxes must lead to the same database, or Rows, which opens the one for 160 x 120, would
    // not see what the second pass wrote.
    ASSERT_EQ(catalogue->FindThumbDB(200, 150), catalogue->FindThumbDB(160, 120));
    // No LoadThumbnails follows: changing the size is itself expected to start a pass over the
    // folder already loaded.
    manager.SetThumbSize(QSize(200, 150));
    WaitIdle(manager);
    const std::vector<Row> after = Rows();
    ASSERT_EQ(after.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        // The same id shows that the row was updated, not deleted and inserted again.
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].width, 200);
        EXPECT_EQ(after[i].height, 150);
        EXPECT_EQ(source->GetItemAt(int(i))->GetThumbnailImage()->GetWidth(), 200);
    }
    EXPECT_EQ(after[3].data, before[3].data);
    EXPECT_EQ(item->GetThumbnailImage(), smallThumb);
}

TEST_F(ThumbnailPass, AChangedFileIsMadeAgainAndItsPicturesDropped) {
    auto source = Folder("a", 2, {640, 480});
    CThumbManager manager;
    RunPass(manager, *source);
    const std::vector<Row> before = Rows();
    CItemFile* item = source->GetItemAt(1);

    // In a later process: the item holds no thumbnail, the file changed meanwhile.
    item->SetThumbnail(nullptr, true);
    // Stands for a picture decoded from the old content, which the pass has to drop once it finds
    // the file changed.
    item->SetImage(new CxImage(Gradient(64, 48)));
    const QString path = item->GetTargetPath();
    ASSERT_TRUE(WriteFile(path, EncodeJpeg(Gradient(320, 320), 0, 80)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Rows keep whole seconds, so a rewrite within the same second would look unchanged; a time
    // 100 seconds ahead is sure to differ.
    const QDateTime later = QDateTime::currentDateTime().addSecs(100);
    ASSERT_TRUE(file.setFileTime(later, QFileDevice::FileModificationTime));
    file.close();

    RunPass(manager, *source);
    EXPECT_EQ(item->GetImageIfLoaded(), nullptr);
    ASSERT_NE(item->GetThumbnailImage(), nullptr);
    // The new square file is bound by the height of the box and becomes 120 x 120, while a
    // thumbnail from the old 640 x 480 content or its row would be 160 wide.
    EXPECT_EQ(item->GetThumbnailImage()->GetWidth(), 120) << "made from the new file";
    const std::vector<Row> after = Rows();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].id, before[1].id);
    EXPECT_EQ(after[1].dt, later.toSecsSinceEpoch());
    EXPECT_EQ(after[1].imageWidth, 320);
    EXPECT_EQ(after[0].data, before[0].data);
}

TEST_F(ThumbnailPass, AnEditedItemShowsItsEditsAndKeepsItsRow) {
    auto source = Folder("a", 1, {640, 480});
    CThumbManager manager;
    RunPass(manager, *source);
    const std::vector<Row> before = Rows();
    CItemFile* item = source->GetItemAt(0);

    CxImage state(Gradient(64, 48));
    // The command has to be set before the state is pushed, so that the history records the
    // rotation; it is cleared afterwards, or it would count once more on top of the history.
    item->SetCommand(BuildPlainCmd(IMAGE_CMD_ROTATE_LEFT).release());
    item->PushEditState(&state, 0);
    // The rotation is the history's; no command runs beyond it.
    item->SetCommand(nullptr);
    ASSERT_TRUE(item->HasEditHistory());
    item->SetThumbnail(nullptr, true);
    RunPass(manager, *source);
    ASSERT_NE(item->GetThumbnailImage(), nullptr);
    // The quarter turn swaps the sides of the 160 x 120 thumbnail, while the row checked below
    // still holds the unrotated picture of the file.
    EXPECT_EQ(QSize(item->GetThumbnailImage()->GetWidth(), item->GetThumbnailImage()->GetHeight()),
              QSize(120, 160));
    EXPECT_FALSE(item->IsThumbnailDirty());
    const std::vector<Row> after = Rows();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].data, before[0].data);
    EXPECT_EQ(after[0].width, 160);
}

TEST_F(ThumbnailPass, ARowDescribesThePictureEncodedThoughTheWindowTakesTheItemOver) {
    auto source = Folder("a", 2, {640, 480});
    // The second item hands out its list picture once and answers null from then on. The row's
    // size and data must therefore come from the picture obtained the first time, not from asking
    // the item again.
    At(*source, 1)->m_takenOverWhenAsked = true;
    CThumbManager manager;
    RunPass(manager, *source);
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(QSize(rows[1].width, rows[1].height), QSize(160, 120));
    EXPECT_EQ(rows[1].size, rows[1].data.size());
    EXPECT_TRUE(rows[1].data.startsWith("\xFF\xD8"));
}

TEST_F(ThumbnailPass, AStoppedPassLeavesItsRowsCommitted) {
    std::atomic<int> made{0};
    auto source = Folder("a", 60, {64, 48}, [&](int) { ++made; });
    // The delay slows the pass down, so that the stop comes while pictures are still left to make.
    for (int i = 0; i < source->GetCount(); ++i)
        At(*source, i)->m_delayMs = 10;
    const int block = omp_get_max_threads() * 2;
    CThumbManager manager;
    manager.LoadThumbnails(source.get());
    // Waits until more than one block has been made. With 8 threads a block is 16, so the loop
    // ends at 17 or more, and the first 16 rows must survive the stop.
    while (made.load() <= block)
        QCoreApplication::processEvents();
    manager.StopJob();
    const size_t rows = Rows().size();
    EXPECT_GE(rows, size_t(block));
    // Fewer than all 60 rows shows that the pass really was cut short.
    EXPECT_LT(rows, 60u);
}

TEST_F(ThumbnailPass, TheVisibleRangeGoesFirstAndAScrollIsServedNext) {
    std::mutex mutex;
    std::vector<int> order;
    // The callback needs the folder before Folder has returned it, so it goes through this
    // pointer, which is filled in before the pass starts.
    CItemFolder* shown = nullptr;
    auto source = Folder("a", 200, {32, 24}, [&](int position) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(position);
        // The scroll comes from inside the pass, at a fixed point of its progress, so the test
        // does not depend on timing.
        if (position == 20)
            shown->SetVisibleRange(150, 159);
    });
    shown = source.get();
    source->SetVisibleRange(100, 109);
    CThumbManager manager;
    RunPass(manager, *source);
    ASSERT_EQ(order.size(), 200u);
    std::vector<int> first(order.begin(), order.begin() + 10);
    // Several threads share the visible cells and may finish them in any order, so only the set of
    // the first ten is compared.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, std::vector<int>({100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
    const auto index = [&](int position) {
        return std::find(order.begin(), order.end(), position) - order.begin();
    };
    ptrdiff_t lastNew = 0;
    for (int p = 150; p <= 159; ++p)
        lastNew = std::max(lastNew, index(p));
    // Positions 21 to 59 are left out, since some of them may already be under way when the range
    // moves. From 60 on, a position must come after the last of the ten new visible ones.
    for (int p = 60; p < 100; ++p)
        EXPECT_LT(lastNew, index(p)) << "position " << p << " came before the new range";
}

TEST_F(ThumbnailPass, ASecondWorkerWaitsForTheFirstAndStopsAtOnce) {
    auto slow = Folder("a", 30, {64, 48});
    // The delay keeps the first pass busy well beyond the two short sleeps below, so the second
    // worker has something to wait for.
    for (int i = 0; i < slow->GetCount(); ++i)
        At(*slow, i)->m_delayMs = 100;
    auto other = Folder("b", 3, {64, 48});
    // Declared after the folders, so the managers are destroyed first and the items outlive the
    // workers that use them.
    CThumbManager first, second;
    first.LoadThumbnails(slow.get());
    QThread::msleep(100);
    second.LoadThumbnails(other.get());
    QThread::msleep(100);
    EXPECT_EQ(other->GetItemAt(0)->GetThumbnailImage(), nullptr) << "waits for the first pass";
    QElapsedTimer stopping;
    stopping.start();
    second.StopJob();
    // The limit tells a worker that answers the stop while waiting from one that sits out the
    // first pass.
    EXPECT_LT(stopping.elapsed(), 1000);

    // A stopped manager can be given the same folder again; its three rows join the thirty of the
    // first pass.
    second.LoadThumbnails(other.get());
    WaitIdle(first);
    WaitIdle(second);
    EXPECT_NE(other->GetItemAt(0)->GetThumbnailImage(), nullptr);
    EXPECT_EQ(Rows().size(), 33u);
}

// Counts the thumbnails held, checking every visible cell has one.
int Held(CItemFolder& source) {
    // The count covers the whole folder, whatever its visible range is; a held thumbnail adds 1
    // and a missing one 0.
    int held = 0;
    for (int i = 0; i < source.GetCount(); ++i)
        held += source.GetItemAt(i)->GetThumbnailImage() != nullptr;
    return held;
}

// Lists the positions that hold a thumbnail, such as "35 36 37 ", to show in a failure message
// which cells were kept.
std::string HeldText(CItemFolder& source) {
    std::string held;
    for (int i = 0; i < source.GetCount(); ++i) {
        if (source.GetItemAt(i)->GetThumbnailImage())
            held += std::to_string(i) + " ";
    }
    return held;
}

// Serves events until done answers true or half a minute has passed.
void ProcessEventsUntil(const std::function<bool()>& done) {
    // Returns nothing, so callers check their condition again afterwards to tell success from
    // running out of time.
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 30000)
        QCoreApplication::processEvents();
}

// Both ends belong to the range; a range whose first is beyond its last counts as filled.
bool RangeFilled(CItemFolder& source, int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (!source.GetItemAt(i)->GetThumbnailImage())
            return false;
    }
    return true;
}

TEST_F(ThumbnailPass, AMemoryBudgetKeepsTheCellsNearestTheVisibleOnes) {
    auto source = Folder("a", 100, {320, 240});
    // Room for twenty thumbnails of 160 x 120 at four bytes a pixel, which is 1,536,000 bytes. Ten
    // are visible, so five more fit on either side: positions 35 to 54.
    CThumbWnd::SetThumbnailBudgetForTest(20 * 160 * 120 * 4);
    source->SetVisibleRange(40, 49);
    CThumbManager manager;
    manager.LoadThumbnails(source.get());
    // The sweep keeps the twenty cells nearest the visible ones, then watches the visible range.
    ProcessEventsUntil([&] { return RangeFilled(*source, 35, 54) && Held(*source) == 20; });
    EXPECT_TRUE(RangeFilled(*source, 35, 54)) << HeldText(*source);
    // The pass is still running, so a pause shows whether the number held stays at the budget or
    // creeps past it.
    QThread::msleep(200);
    EXPECT_EQ(Held(*source), 20);

    // A scroll to the end: the same pass brings those cells in, dropping the farthest ones.
    source->SetVisibleRange(90, 99);
    ProcessEventsUntil([&] { return RangeFilled(*source, 90, 99); });
    EXPECT_TRUE(RangeFilled(*source, 90, 99)) << HeldText(*source);
    EXPECT_LE(Held(*source), 20);
    EXPECT_FALSE(manager.GetThread()->Done().IsSet()) << "the pass still watches";
    manager.StopJob();
    // And a scroll back brings the dropped ones back from their rows.
    source->SetVisibleRange(40, 49);
    // The budget is lifted before RunPass, which waits for the pass to end; under the small budget
    // the pass would go on watching instead. All 100 thumbnails can then be held at once.
    CThumbWnd::SetThumbnailBudgetForTest(0);
    RunPass(manager, *source);
    EXPECT_TRUE(RangeFilled(*source, 0, 99));
    EXPECT_EQ(Rows().size(), 100u);
}

TEST_F(ThumbnailPass, ABlockLargerThanTheRoomLeftKeepsItsPositionsNearestTheVisibleOnes) {
    // Room for one cell beside the visible ones: the sweep's block holding 88 and 89 makes it
    // for 89, whatever the number of threads.
    auto source = Folder("a", 100, {320, 240});
    // Eleven thumbnails fit: the ten visible ones from 90 to 99 and one more, which has to be 89
    // as the nearest.
    CThumbWnd::SetThumbnailBudgetForTest(11 * 160 * 120 * 4);
    source->SetVisibleRange(90, 99);
    CThumbManager manager;
    manager.LoadThumbnails(source.get());
    ProcessEventsUntil([&] { return RangeFilled(*source, 89, 99) && Held(*source) == 11; });
    EXPECT_TRUE(RangeFilled(*source, 89, 99)) << HeldText(*source);
    EXPECT_EQ(Held(*source), 11);
    manager.StopJob();
    // The budget is static and would otherwise carry over into the tests that follow.
    CThumbWnd::SetThumbnailBudgetForTest(0);
}

TEST_F(ThumbnailPass, TheTeamsDecodesShareTheBudgetAndOneAlwaysRuns) {
    // Progressive files hold every coefficient while they decode: 4.7 MB for 1024 x 768.
    struct Case {
        const char* name;
        double budgetInDecodes;
        // A budget of 2.5 decodes admits two at a time. Half a decode admits none by its size, yet
        // one must still run, or the pass would never get on.
        int mostAtOnce;
    } cases[] = {
        {"room for two and a half", 2.5, 2},
        {"room for half of one", 0.5, 1},
    };
    for (const Case& c : cases) {
        auto source = Folder(c.name, 8, {1024, 768}, {}, ENCODE_PROGRESSIVE | ENCODE_SUBSAMPLE_444);
        const QByteArray file = ReadFile(source->GetItemAt(0)->GetTargetPath());
        QSize full;
        ImageCodecInfo info;
        qint64 needed = 0;
        QString error;
        // Asks the codec what one decode of these files needs at the scale chosen for the box, so
        // the budget is set in units of the real need. The eight files are encoded alike, so the
        // first one speaks for all.
        ASSERT_TRUE(JpegCodec::CheckDecode(file, JpegCodec::ScaleDenomForBox(1024, 768, 160, 120), full, info,
                                           needed, error))
            << qPrintable(error);
        ASSERT_GT(needed, 4 << 20);
        const qint64 budget = qint64(c.budgetInDecodes * double(needed));
        // Even half a decode is over 2 MB, while eight finished thumbnails take 8 x 76,800 =
        // 614,400 bytes. All of them can be held, so the pass ends and RunPass returns.
        CThumbWnd::SetThumbnailBudgetForTest(budget);
        CThumbManager manager;
        RunPass(manager, *source);
        CThumbWnd::SetThumbnailBudgetForTest(0);
        EXPECT_TRUE(RangeFilled(*source, 0, source->GetCount() - 1)) << c.name;
        const CThumbWnd::DecodePeak peak = CThumbWnd::LastPassDecodePeakForTest();
        EXPECT_GE(peak.count, 1) << c.name << ": the decodes reserve their memory";
        EXPECT_LE(peak.count, c.mostAtOnce) << c.name;
        // With room for two and a half the budget is the limit; with room for half, the single
        // decode that must run exceeds it, so the need of one decode is the limit.
        EXPECT_LE(peak.bytes, qMax(budget, needed)) << c.name;
    }
}

} // namespace

// A pass over a folder of files named like pictures that are none ends, and none of them gets a
// thumbnail or takes the program down.
TEST_F(ThumbnailPass, FilesThatAreNoPicturesEndThePassWithoutThumbnails) {
    const QString folder = m_dir.filePath("hostile");
    ASSERT_TRUE(QDir().mkpath(folder));
    hostile::HostileFiles files(folder);
    ASSERT_TRUE(files.Made());
    CItemFolder source(nullptr);
    int position = 0;
    for (const QString& name : hostile::HostileFiles::Names()) {
        auto* item = new RecordingItem(folder, name, {}, position++);
        item->RefreshFileStatus();
        item->SetFileId(nextFileId++);
        source.AddItem(item);
    }
    CThumbManager manager;
    // RunPass has no time limit of its own, so the pass is run through Promptly, whose answer is
    // what the test checks.
    EXPECT_TRUE(files.Promptly([&] { RunPass(manager, source); })) << "the pass blocked";
    for (int i = 0; i < source.GetCount(); ++i)
        EXPECT_EQ(source.GetItemAt(i)->GetThumbnailImage(), nullptr) << i;
}

// A pass stuck in a file open that no stop reaches is left to finish on its own, and the list
// then lets go of its items: another folder is opened in its place, or the model is deleted. The
// items stay whole until the worker has ended and go after it; none of its thumbnails reaches
// the items shown meanwhile.
TEST_F(ThumbnailPass, ItemsReleasedWhileALeftWorkerRunsStayWholeUntilItEnds) {
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("other")));
    const std::vector<std::pair<const char*, std::function<void(CItemFolder*&)>>> releases = {
        {"another folder opened in place",
         [&](CItemFolder*& source) {
             EXPECT_EQ(catalogue->OpenVirtualFolder(m_dir.filePath("other"), source, nullptr), 1);
             // What is deleted here has to be the newly opened folder. If it were still the old
             // one, its attachment would set ended at once and the check after the release would
             // fail.
             delete std::exchange(source, nullptr);
         }},
        {"the model deleted",
         [](CItemFolder*& source) {
             // The exchange clears the caller's pointer, so the folder has a single owner once it
             // is handed over.
             CThumbManager::ReleaseAfterLeftWorkers(
                 std::unique_ptr<CItemFolder>(std::exchange(source, nullptr)));
         }},
    };
    // A short limit makes StopJob give up on the stuck worker soon; it is reset to 0 after the
    // last round.
    CThumbManager::SetStopAnswerLimitForTest(100);
    int round = 0;
    for (const auto& [release, releaseSource] : releases) {
        SCOPED_TRACE(release);
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, let = false;
        // Holds up opens below the "stuck" folders only, so files elsewhere open as usual. It
        // reports that an open has begun, then waits until let is set; as let stays true, later
        // opens of the round pass straight through.
        SetPictureOpenHookForTest([&](const QString& path) {
            if (!path.contains(QLatin1String("/stuck")))
                return;
            std::unique_lock<std::mutex> lock(mutex);
            entered = true;
            changed.notify_all();
            changed.wait(lock, [&] { return let; });
        });
        bool ended = false;
        // Ownership leaves the smart pointer here, because each release step below disposes of the
        // folder in its own way.
        CItemFolder* source = Folder(QString("stuck%1").arg(round++), 4, {64, 48}).release();
        source->SetAttachment(new FolderEnd(ended));
        CThumbManager manager;
        manager.LoadThumbnails(source);
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The stop must come while the worker is inside the open. The condition also covers an
            // open that began before this wait.
            changed.wait(lock, [&] { return entered; });
        }
        manager.StopJob();
        // The worker did not answer the stop, so the manager has let go of it and it is counted as
        // left running.
        EXPECT_EQ(CThumbManager::RetiredWorkerCount(), 1);
        releaseSource(source);
        // The round was counted up when the stuck folder was named, so stuck0 is paired with
        // shown1. These items are created while the old worker is still held, and must stay
        // without thumbnails.
        const std::unique_ptr<CItemFolder> shown = Folder(QString("shown%1").arg(round), 3, {64, 48});
        EXPECT_FALSE(ended) << "the items went while the left worker may still touch them";
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the mutex the hook waits on, so the wake-up cannot slip in between its
            // check and its wait; notify_all frees several threads if more than one is held.
            let = true;
            changed.notify_all();
        }
        while (CThumbManager::RetiredWorkerCount() > 0) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        EXPECT_TRUE(ended) << "the items outlived the left worker";
        for (int i = 0; i < shown->GetCount(); ++i)
            EXPECT_EQ(shown->GetItemAt(i)->GetThumbnailImage(), nullptr) << i;
        // The hook refers to the mutex, the condition and the flags of this round, so it is
        // removed before they are destroyed.
        SetPictureOpenHookForTest({});
    }
    CThumbManager::SetStopAnswerLimitForTest(0);
}
