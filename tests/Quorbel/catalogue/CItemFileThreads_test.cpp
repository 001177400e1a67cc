// Workers read the names, paths and texts of items that the user-interface thread changes at the
// same time. Under ThreadSanitizer (the CItemFileThreadsTsan program) this shows the item's lock
// and atomics cover every shared field; in the normal build it checks that readers only ever see
// whole values.
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtGlobal>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "CatalogueFixture.h"
#include "Quorbel/catalogue/CItemFile.h"

namespace {

// Qt's warnings, such as those of a pixmap made outside the user-interface thread.
std::atomic<int> g_qtWarnings{0};
// Debug and info messages pass uncounted; warnings and the graver kinds add one. Qt calls an
// installed handler on the thread that raised the message, so the counter is atomic.
void CountWarnings(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        ++g_qtWarnings;
}

constexpr int kItems = 4;
// There are twice as many workers as items, so workers w and w + 4 start on the same item and two
// readers can meet on it as well as a reader and the writer.
constexpr int kWorkers = 8;
constexpr int kRounds = 300;

class CItemFileThreads : public CatalogueFixture {
protected:
    // A failed assertion here ends SetUp, and GoogleTest then skips the test body, so the workers
    // never start on a half-filled list.
    void SetUp() override {
        CatalogueFixture::SetUp();
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        for (int i = 1; i <= kItems; ++i) {
            // The second argument fills both places of %2. For i = 1 the statement inserts (11, 1)
            // and (21, 1), which is why a reader expects the category text "11, 21" for the first
            // item.
            ASSERT_EQ(DB().ExecUpdate(QStringLiteral("INSERT INTO qb_mapcategory (mapcategory_category_id, "
                                                     "mapcategory_file_id) VALUES (%1, %2), (%3, %2);")
                                          .arg(i + 10)
                                          .arg(i)
                                          .arg(i + 20)),
                      0);
            ASSERT_EQ(
                DB().ExecUpdate(QStringLiteral("INSERT INTO qb_tag (tag_id, tag_name) VALUES (%1, 'tag%1');")
                                    .arg(100 + i)),
                0);
            ASSERT_EQ(DB().ExecUpdate(QStringLiteral("INSERT INTO qb_maptag (maptag_tag_id, maptag_file_id) "
                                                     "VALUES (%1, %2);")
                                          .arg(100 + i)
                                          .arg(i)),
                      0);
            std::unique_ptr<CItemFile> item(
                CItemFileFromFolderAndName(m_dir.path(), QStringLiteral("item%1.jpg").arg(i)));
            // The id links the object to the rows inserted above, which use the same i. It is set
            // before a worker exists, so this write needs no protection.
            item->SetFileId(i);
            m_items.push_back(std::move(item));
        }
    }

    std::vector<std::unique_ptr<CItemFile>> m_items;
};

} // namespace

// The interface thread here is the test's own thread: it makes the changes while eight workers
// read, and the results are judged only once the workers have been joined.
TEST_F(CItemFileThreads, WorkersReadWhileTheInterfaceThreadChangesTheItems) {
    g_qtWarnings = 0;
    // The handler is global to the process, so the earlier one is kept and put back at the end;
    // later tests would otherwise go on counting here.
    const QtMessageHandler previous = qInstallMessageHandler(CountWarnings);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> started{0};
    std::atomic<int> passes{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        // w is copied because the loop changes it while the worker runs. The rest is held by
        // reference, which works because the workers are joined before these locals go out of
        // scope.
        workers.emplace_back([&, w] {
            ++started;
            // The count goes up in the loop's step, so a pass counts only after its four items
            // have been read.
            for (; !stop.load(); ++passes) {
                for (int i = 0; i < kItems; ++i) {
                    // Each worker starts at another offset. For w = 5 and i = 0 the index is 1 and
                    // n is 2, and m_items[1] is indeed item2.jpg with file id 2.
                    CItemFile* item = m_items[(i + w) % kItems].get();
                    const int n = (i + w) % kItems + 1;
                    const QString name = QStringLiteral("item%1.jpg").arg(n);
                    // Each changing text is read once into a local. The test below compares it
                    // with two permitted values, and a second call between the comparisons could
                    // return another round's text.
                    const QString display = item->GetDisplayName();
                    const QString categories = item->GetCategoryText();
                    const QString tags = item->GetTagText();
                    const QString key = item->GetUniqueKey(nullptr);
                    // Path, name, folder and key never change in this test and must match exactly.
                    // The display name may be the file name or a "Shown" text, and the category
                    // and tag texts may be empty or complete; a mixture counts as wrong.
                    const bool whole = item->GetPath() == m_dir.path() + "/" + name &&
                                       item->GetFileName() == name && item->GetFolder() == m_dir.path() &&
                                       (display == name || display.startsWith("Shown ")) &&
                                       (categories.isEmpty() ||
                                        categories == QStringLiteral("%1, %2").arg(n + 10).arg(n + 20)) &&
                                       (tags.isEmpty() || tags == QStringLiteral("tag%1").arg(100 + n)) &&
                                       key == name.toUpper();
                    if (!whole)
                        ++wrong;
                    // These values depend on the moment of the read, so they are dropped. The
                    // calls matter for running the reads against the setters below.
                    item->GetLabel();
                    item->GetModifiedText();
                    item->GetSizeText();
                    item->GetSizeTextEx();
                    item->GetDimensionText();
                    item->GetCategoryIds();
                    item->GetTagIds();
                    item->GetAttributes();
                    item->GetImageEdited();
                    item->IsThumbnailDirty();
                    item->GetWidth();
                    // Workers also make and drop items of their own.
                    delete CItemFileFromPath(item->GetPath(), nullptr);
                }
            }
        });
    }
    // Without this wait the changes could be well under way before the last workers run, and fewer
    // reads would overlap them.
    while (started.load() < kWorkers)
        std::this_thread::yield();
    // The changes go on until every worker has had its share of passes over the items.
    int round = 0;
    // passes is a total over the workers: 8 * 300 / 10 = 240, or 30 each on average. On a slow
    // machine round can therefore go well beyond 300.
    for (; round < kRounds || passes.load() < kWorkers * kRounds / 10; ++round) {
        for (auto& item : m_items) {
            item->SetDisplayName(QStringLiteral("Shown %1").arg(round));
            item->ClearCategories();
            item->ClearTags();
            item->SetModifiedTime(1600000000 + round);
            item->SetFileSize(quint64(round));
            item->SetWidth(quint32(round));
            item->ClearDimensionText();
            item->SetImageEdited(round & 1);
            item->SetThumbnailDirty(round & 1);
            // The mask keeps bits 0, 1 and 4, so the value keeps changing within a small set:
            // round 21 gives 0x11.
            item->SetAttributes(quint8(round & 0x13));
        }
    }
    // The order matters: stop ends the loops, join waits for the last reads, and only then are the
    // handler restored and the counters compared.
    stop = true;
    for (auto& worker : workers)
        worker.join();
    qInstallMessageHandler(previous);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(g_qtWarnings.load(), 0);
    // The loop raised round once more after its last changes, so the last text written carries
    // round - 1.
    for (auto& item : m_items)
        EXPECT_EQ(item->GetDisplayName(), QStringLiteral("Shown %1").arg(round - 1));
}

// A path read by a worker while the interface thread renames the file must never be kept in
// place of the new one.
TEST(CItemFileRenameThreads, ThePathAfterTheLastRenameIsTheNewOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary QFile closes at the end of the statement and leaves an empty file on disk for
    // the first rename.
    QFile(dir.filePath("n0.jpg")).open(QIODevice::WriteOnly);
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(dir.path(), "n0.jpg"));
    std::atomic<bool> stop{false};
    std::atomic<int> started{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            ++started;
            while (!stop.load()) {
                // The results are not checked, since the old and the new name are both right while
                // a rename runs. The calls give a worker the chance to hold an old path at the
                // moment the name changes.
                item->GetPath();
                item->GetFileName();
                item->GetDisplayName();
            }
        });
    }
    while (started.load() < kWorkers)
        std::this_thread::yield();
    int last = 0;
    for (int round = 1; round <= kRounds; ++round) {
        ASSERT_EQ(item->Rename(QStringLiteral("n%1.jpg").arg(round)), 1);
        last = round;
    }
    stop = true;
    for (auto& worker : workers)
        worker.join();
    // With the workers gone, the item's path, file name and display name must agree with the last
    // rename, and the file must be on disk under that name.
    const QString name = QStringLiteral("n%1.jpg").arg(last);
    EXPECT_EQ(item->GetPath(), dir.filePath(name));
    EXPECT_EQ(item->GetFileName(), name);
    EXPECT_EQ(item->GetDisplayName(), name);
    EXPECT_TRUE(QFile::exists(dir.filePath(name)));
}
