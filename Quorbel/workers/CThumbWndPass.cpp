// The thumbnail pass: every item of the source gets a thumbnail of the pass size, from what it
// holds, from its row in the thumbnail database, or made from the file and written back. The
// visible positions go first; then every position in order, handed to the team in small blocks
// so that a pass uses every core. The team reads rows and makes thumbnails in parallel; the rows
// of each block are written afterwards on the worker thread in position order, so the database
// sees the statements in the order a one-thread pass issues them. One connection and one
// exclusive transaction serve the whole pass, and each statement is compiled once per pass.
#include <QPainter>
#include <QThread>

#include <malloc.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <numeric>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/CThumbDBMonitor.h"
#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"
#include "Quorbel/catalogue/CppSQLite3Statement.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "Quorbel/workers/CThumbWnd.h"
#include "platform/image/CxImage.h"
#include "platform/image/DecodeMemoryBudget.h"

namespace {

// A JPEG row keeps no alpha, and the transparent pixels hold black: a transparent picture goes in
// as the list shows it, on the white of its mat.
bool EncodeOpaque(const CxImage& picture, QByteArray& out) {
    if (!picture.AlphaIsValid())
        return picture.Encode(out, CXIMAGE_FORMAT_JPG);
    QImage opaque(picture.GetWidth(), picture.GetHeight(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture.GetQImage());
    }
    return CxImage(opaque, 24).Encode(out, CXIMAGE_FORMAT_JPG);
}

// The members a stack cell shows.
constexpr int kVisibleMembers = 3;
// Positions per team thread in one block of the ordered sweep. A scroll ends a block early, so a
// block need not be small for a scroll to be served soon, and each block ends in a wait for its
// slowest thumbnail: long blocks keep the team busier. The blocks start short and double, so the
// first rows are written soon and a pass stopped early leaves them; near the memory budget they
// stay short, as making room never drops a thumbnail of the block being loaded.
constexpr int kShortBlockPerThread = 2;
constexpr int kLongBlockPerThread = 8;

const char* const kSelectRow = "SELECT * FROM qb_thumb WHERE thumb_file_id=?;";
const char* const kInsertRow =
    "INSERT INTO qb_thumb VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
const char* const kUpdateRow =
    "UPDATE qb_thumb SET thumb_image_width=?, thumb_image_height=?, thumb_image_bpp=?, "
    "thumb_image_type=?, thumb_image_pages=?, thumb_image_exif=?, thumb_rot=?, thumb_size=?, "
    "thumb_width=?, thumb_height=?, thumb_dt=?, thumb_data=?, thumb_image_xdpi=?, "
    "thumb_image_ydpi=? WHERE thumb_id=?;";

constexpr int kWatchStepMs = 10;
constexpr qint64 kDefaultBudgetMegabytes = 512;
std::atomic<qint64> g_budgetForTest{0};
std::atomic<qint64> g_lastDecodePeakBytes{0};
std::atomic<int> g_lastDecodePeakCount{0};

// How far a position lies from the visible range; with no range, from the start of the list.
qint64 Distance(int position, std::pair<int, int> range) {
    if (range.first < 0 || range.second < range.first)
        return position;
    return position < range.first    ? range.first - position
           : position > range.second ? position - range.second
                                     : 0;
}

// The working picture already carries the item's edits.
bool WorkImageCarriesEdits(CItemFile* item) {
    return item->HasEditHistory() && item->GetWorkImage() != nullptr;
}

bool TakesPartInCache(CItemFile* item) {
    return item->CanUseThumbnailCache() && item->GetFileId() != 0;
}

int Field(const CppSQLite3Query& row, const char* name) {
    return row.GetIntField(QLatin1String(name), 0);
}

// The items a position stands for, in the order they are visited: a stack's members from its
// page on, at most limit of them (0: all); a stack without members stands for nothing.
void AppendVisits(CItemFile* item, int limit, std::vector<CItemFile*>& visits) {
    if (!item)
        return;
    if (!item->IsStack()) {
        visits.push_back(item);
        return;
    }
    const int count = item->GetMemberCount();
    if (count <= 0)
        return;
    const int index = qMax(0, item->GetStackIndex());
    for (int k = 0; k < (limit > 0 ? limit : count); ++k)
        visits.push_back(item->GetMember((index + k) % count));
}

// The bytes of the thumbnails held by the items at positions begin to end (stack members too).
qint64 HeldBytes(CItemFolder* source, int begin, int end) {
    qint64 bytes = 0;
    std::vector<CItemFile*> members;
    for (int position = begin; position < end; ++position) {
        members.clear();
        AppendVisits(source->GetItemAt(position), 0, members);
        for (CItemFile* member : members) {
            if (const CxImage* picture = member ? member->GetThumbnailImage() : nullptr)
                bytes += picture->GetQImage().sizeInBytes();
        }
    }
    return bytes;
}

// The pass's connection waits for another pass's transaction in short sleeps, giving up once
// the job is stopped, so a stop never waits out the other pass.
class ThumbDBWait {
public:
    ThumbDBWait(CppSQLite3DB* db, const CThumbWnd* worker) : m_db(db) {
        m_db->SetBusyWait([worker] { return worker->Cancelled(); });
    }
    ~ThumbDBWait() { m_db->SetBusyWait({}); }
    ThumbDBWait(const ThumbDBWait&) = delete;
    ThumbDBWait& operator=(const ThumbDBWait&) = delete;

private:
    CppSQLite3DB* m_db;
};

} // namespace

// The statements of one pass on its connection, each compiled once: compiling one for every item
// costs about as much as running it. A statement serves one thread at a time, so every team
// thread has its own look-up; the writes run on the worker thread alone.
class CThumbWnd::PassStatements {
public:
    explicit PassStatements(CppSQLite3DB* db) : m_db(db), m_selects(size_t(qMax(1, omp_get_max_threads()))) {}

    CppSQLite3DB* Connection() const { return m_db; }
    // The calling team thread's row look-up.
    CppSQLite3Statement& Select() { return Compiled(m_selects[size_t(omp_get_thread_num())], kSelectRow); }
    CppSQLite3Statement& Write(bool insert) {
        return insert ? Compiled(m_insert, kInsertRow) : Compiled(m_update, kUpdateRow);
    }

private:
    CppSQLite3Statement& Compiled(std::unique_ptr<CppSQLite3Statement>& slot, const char* sql) {
        if (!slot)
            slot = std::make_unique<CppSQLite3Statement>(m_db->CompileStatement(QString::fromLatin1(sql)));
        return *slot;
    }

    CppSQLite3DB* m_db;
    std::vector<std::unique_ptr<CppSQLite3Statement>> m_selects;
    std::unique_ptr<CppSQLite3Statement> m_insert;
    std::unique_ptr<CppSQLite3Statement> m_update;
};

namespace {

// A reused look-up is reset after each row, so its next run starts afresh and it holds no read
// of the database meanwhile.
class ResetAfterUse {
public:
    explicit ResetAfterUse(CppSQLite3Statement& statement) : m_statement(statement) {}
    ~ResetAfterUse() {
        try {
            m_statement.Reset();
        } catch (const CppSQLite3Exception&) {
        }
    }
    ResetAfterUse(const ResetAfterUse&) = delete;
    ResetAfterUse& operator=(const ResetAfterUse&) = delete;

private:
    CppSQLite3Statement& m_statement;
};

} // namespace

// The memory budget of the list's decoded thumbnails, kept by the pass: the thumbnails farthest
// from the visible range go first when more must fit, never a visible one. Eviction walks in from
// both ends of the list, which hold the positions farthest from the range. The team's decodes
// share the same figure again for their working memory, so that decodes that each need tens of
// megabytes (progressive files, whose every coefficient is held) run fewer at a time.
struct CThumbWnd::PassBudget {
    std::unique_ptr<DecodeMemoryBudget> decodes;
    qint64 limit = 0;
    qint64 held = 0;
    qint64 boxBytes = 0;
    std::pair<int, int> range{-1, -1};
    std::pair<int, int> cursorRange{-2, -2};
    int low = 0;
    int high = -1;
    bool dropped = false;
};

namespace {

CThumbWnd::PassBudget StartBudget(CItemFolder* source, const QSize& box) {
    CThumbWnd::PassBudget budget;
    const qint64 forTest = g_budgetForTest.load();
    const qint64 megabytes = theSettings.GetSetting(
        QStringLiteral("Thumbnails"), QStringLiteral("MemoryBudget"), int(kDefaultBudgetMegabytes));
    budget.limit = forTest > 0 ? forTest : qMax<qint64>(1, megabytes) * 1024 * 1024;
    budget.boxBytes = qint64(box.width()) * box.height() * 4;
    budget.held = HeldBytes(source, 0, source->GetCount());
    budget.range = source->GetVisibleRange();
    budget.decodes = std::make_unique<DecodeMemoryBudget>(budget.limit);
    return budget;
}

} // namespace

void CThumbWnd::SetThumbnailBudgetForTest(qint64 bytes) {
    g_budgetForTest.store(bytes);
}

CThumbWnd::DecodePeak CThumbWnd::LastPassDecodePeakForTest() {
    return {g_lastDecodePeakBytes.load(), g_lastDecodePeakCount.load()};
}

void CThumbWnd::ThumbnailPass() {
    m_idle = 0;
    CItemFolder* source = m_manager ? m_manager->GetSource() : nullptr;
    if (!source || Cancelled())
        return;
    CItemFolder::ListReadScope reading(*source);
    if (source->GetCount() == 0)
        return;
    if (m_thumbSize != m_manager->GetThumbSize()) {
        m_sizeChanged = 1;
        m_thumbSize = m_manager->GetThumbSize();
    }
    m_listBackground = m_manager->GetListBackground();
    const int count = source->GetCount();
    if (Cancelled())
        return;
    CDBManager2* catalogue = CDBManager2::GetInstance();
    CppSQLite3DB* db = catalogue ? catalogue->AcquireThumbConnection(m_thumbSize) : nullptr;
    if (!db)
        return;
    if (!Cancelled()) {
        ThumbDBWait wait(db, this);
        PassStatements sql(db);
        PassBudget budget = StartBudget(source, m_thumbSize);
        bool complete = true;
        {
            CThumbDBMonitor monitor(db);
            if (!monitor.Failed() && !Cancelled())
                complete = RunPassOn(source, sql, count, budget);
        }
        ReturnDecodeMemory(budget);
        // From the range the sweep served last: a scroll after its last look is served next.
        if (!complete && !Cancelled())
            WatchVisibleRange(source, sql, budget.range, budget);
    }
    // The pass and the release find the database by the same size, hence the same pool.
    catalogue->ReleaseThumbConnection(m_thumbSize, db);
}

void CThumbWnd::ReturnDecodeMemory(const PassBudget& budget) {
    g_lastDecodePeakBytes.store(budget.decodes->PeakBytes());
    g_lastDecodePeakCount.store(budget.decodes->PeakCount());
    // The blocks below the mapped size that the team freed stay in the arenas of its threads,
    // each keeping them for itself until they are trimmed.
    malloc_trim(0);
}

bool CThumbWnd::RunPassOn(CItemFolder* source, PassStatements& sql, int count, PassBudget& budget) {
    std::pair<int, int> seen = source->GetVisibleRange();
    bool visibleDone = false;
    const int threads = qMax(1, omp_get_max_threads());
    int perThread = kShortBlockPerThread;
    for (int start = 0; start < count && !Cancelled();) {
        if (const auto now = source->GetVisibleRange(); now != seen) {
            seen = now;
            visibleDone = false;
        }
        if (!visibleDone) {
            budget.range = seen;
            RunVisibleStep(source, sql, seen, budget);
            visibleDone = true;
            if (Cancelled())
                break;
        }
        const bool roomy =
            budget.held + qint64(threads) * kLongBlockPerThread * budget.boxBytes <= budget.limit;
        const int block = threads * (roomy ? perThread : kShortBlockPerThread);
        perThread = qMin(kLongBlockPerThread, 2 * perThread);
        // A scroll ends the block: the new range is served and the sweep goes on from there.
        start = LoadPositions(source, sql, start, qMin(count, start + block), 0, budget,
                              [&] { return source->GetVisibleRange() != seen; });
    }
    return !budget.dropped;
}

int CThumbWnd::LoadPositions(CItemFolder* source, PassStatements& sql, int begin, int end, int members,
                             PassBudget& budget, const std::function<bool()>& skip) {
    const qint64 before = HeldBytes(source, begin, end);
    const std::vector<char> taken = ReservePositions(source, begin, end, budget);
    std::vector<CItemFile*> visits;
    std::vector<int> positions; // of each visit
    for (int position = begin; position < end; ++position) {
        if (!taken[size_t(position - begin)])
            continue;
        AppendVisits(source->GetItemAt(position), members, visits);
        positions.resize(visits.size(), position);
    }
    const size_t served = LoadBlock(visits, sql, budget.decodes.get(), skip);
    budget.held += HeldBytes(source, begin, end) - before;
    return served < visits.size() ? positions[served] : end;
}

std::vector<char> CThumbWnd::ReservePositions(CItemFolder* source, int begin, int end, PassBudget& budget) {
    // Room is made for the positions nearest the visible range first: a block may hold more
    // positions than the budget has room for, and room is never made by dropping a position of
    // the block being loaded.
    std::vector<int> order(size_t(end - begin));
    std::iota(order.begin(), order.end(), begin);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return Distance(a, budget.range) < Distance(b, budget.range); });
    std::vector<char> taken(order.size(), 1);
    qint64 reserved = 0;
    for (int position : order) {
        // A position that has to make a thumbnail and does not fit beside those nearer the
        // visible range is left for a scroll; a visible one always gets its thumbnail.
        if (HeldBytes(source, position, position + 1) != 0)
            continue;
        const qint64 distance = Distance(position, budget.range);
        if (!MakeRoom(source, budget, distance, reserved + budget.boxBytes, begin) && distance > 0) {
            budget.dropped = true;
            taken[size_t(position - begin)] = 0;
            continue;
        }
        reserved += budget.boxBytes;
    }
    return taken;
}

void CThumbWnd::RunVisibleStep(CItemFolder* source, PassStatements& sql, std::pair<int, int> range,
                               PassBudget& budget) {
    const int first = range.first, last = qMin(range.second, source->GetCount() - 1);
    if (first < 0 || last < first)
        return;
    // A scroll during the step leaves the rest of the old range to the sweep.
    LoadPositions(source, sql, first, last + 1, kVisibleMembers, budget,
                  [&] { return source->GetVisibleRange() != range; });
}

void CThumbWnd::WatchVisibleRange(CItemFolder* source, PassStatements& sql, std::pair<int, int> seen,
                                  PassBudget& budget) {
    while (!Cancelled()) {
        const std::pair<int, int> now = source->GetVisibleRange();
        if (now == seen) {
            QThread::msleep(kWatchStepMs);
            continue;
        }
        seen = now;
        budget.range = now;
        CThumbDBMonitor monitor(sql.Connection());
        if (!monitor.Failed() && !Cancelled())
            RunVisibleStep(source, sql, now, budget);
    }
}

bool CThumbWnd::MakeRoom(CItemFolder* source, PassBudget& budget, qint64 nearest, qint64 needed,
                         int loading) {
    if (budget.held + needed <= budget.limit)
        return true;
    if (budget.range != budget.cursorRange) {
        budget.cursorRange = budget.range;
        budget.low = 0;
        budget.high = source->GetCount() - 1;
    }
    while (budget.held + needed > budget.limit && budget.low <= budget.high) {
        // The positions being loaded hold nothing yet but will: the walk from the start of the
        // list stops before them, or it could never drop them afterwards.
        const bool lowOpen = budget.low < loading;
        const qint64 lowDistance = lowOpen ? Distance(budget.low, budget.range) : -1;
        const qint64 highDistance = Distance(budget.high, budget.range);
        const bool fromLow = lowOpen && lowDistance >= highDistance;
        const int position = fromLow ? budget.low : budget.high;
        if (qMax(lowDistance, highDistance) <= nearest || Distance(position, budget.range) == 0)
            break;
        fromLow ? ++budget.low : --budget.high;
        const qint64 bytes = HeldBytes(source, position, position + 1);
        if (bytes == 0)
            continue;
        std::vector<CItemFile*> members;
        AppendVisits(source->GetItemAt(position), 0, members);
        for (CItemFile* member : members)
            member->PutThumbnail(nullptr, false);
        budget.held -= bytes;
        budget.dropped = true;
    }
    return budget.held + needed <= budget.limit;
}

size_t CThumbWnd::LoadBlock(const std::vector<CItemFile*>& visits, PassStatements& sql,
                            DecodeMemoryBudget* decodes, const std::function<bool()>& skip) {
    const int n = int(visits.size());
    std::vector<char> store(visits.size(), 0);
    std::vector<EncodedThumbnail> rows(visits.size());
    // The first visit skipped: the visits are handed out in order, but a thread may start one
    // after another thread has skipped an earlier one.
    std::atomic<int> skipped{n};
    // The team encodes the rows' pictures too; only the statements wait for the worker thread.
#pragma omp parallel for schedule(dynamic, 1)
    for (int i = 0; i < n; ++i) {
        if (Cancelled() || i >= skipped.load())
            continue;
        if (skip && skip()) {
            for (int first = skipped.load(); i < first && !skipped.compare_exchange_weak(first, i);) {
            }
            continue;
        }
        DecodeBudgetScope shared(decodes, [this] { return Cancelled(); });
        CItemFile* item = visits[size_t(i)];
        store[size_t(i)] = PrepareItemThumbnail(item, sql) && EncodeThumbnail(item, rows[size_t(i)]) ? 1 : 0;
    }
    // A thumbnail made after the first skipped visit keeps its row dirty, to be written when its
    // position is served again, so the rows stay in the order of the visits.
    const int served = skipped.load();
    for (int i = 0; i < served && !Cancelled(); ++i) {
        if (store[size_t(i)])
            WriteEncodedThumbnail(visits[size_t(i)], sql, rows[size_t(i)]);
    }
    return size_t(served);
}

bool CThumbWnd::LoadItemThumbnail(CItemFile* item, CppSQLite3DB* db) {
    if (Cancelled() || !item)
        return false;
    PassStatements sql(db);
    if (!PrepareItemThumbnail(item, sql))
        return !Cancelled();
    StoreThumbnail(item, sql);
    return true;
}

bool CThumbWnd::PrepareItemThumbnail(CItemFile* item, PassStatements& sql) {
    if (Cancelled() || !item)
        return false;
    // A fitting thumbnail that a stopped pass made but did not write is written now.
    if (item->IsThumbnailSized(m_thumbSize))
        return item->IsThumbnailDirty() && TakesPartInCache(item);
    if (WorkImageCarriesEdits(item)) {
        item->PutThumbnail(
            ShrinkImageToFit(item->GetWorkImage(), m_thumbSize.width(), m_thumbSize.height()).release(),
            true);
        item->SetThumbnailDirty(0);
        return false;
    }
    // Items outside the cache are made from the file and never written: a row under file id 0
    // would be found again by every uncatalogued item.
    const bool cached = TakesPartInCache(item);
    if (cached && sql.Connection())
        ReadThumbnailRow(item, sql.Select(), *sql.Connection());
    if (Cancelled())
        return false;
    if (!item->GetThumbnailImage())
        GenerateThumbnail(item, true);
    return cached;
}

void CThumbWnd::ReadThumbnailRow(CItemFile* item, CppSQLite3Statement& select, const CppSQLite3DB& db) {
    try {
        ResetAfterUse reset(select);
        const qint64 onDisk = item->ReadModifiedTime();
        const bool image = item->IsImage();
        // The team shares the connection: the look-up takes its lock once, not once per call.
        // The picture facts of a valid row are read with it; they were written from the same
        // file at the same time, whether or not its thumbnail decodes.
        CppSQLite3DB::Hold hold(db);
        select.BindInt64(1, item->GetFileId());
        CppSQLite3Query row = select.ExecQuery();
        if (row.Eof()) {
            hold.Release();
            if (m_sizeChanged)
                item->PutThumbnail(nullptr, false);
            return;
        }
        const qint64 id = row.GetInt64Field(QStringLiteral("thumb_id"));
        const qint64 stored = row.GetInt64Field(QStringLiteral("thumb_dt"));
        const int width = Field(row, "thumb_width"), height = Field(row, "thumb_height");
        const bool valid =
            stored == onDisk && (width == m_thumbSize.width() || height == m_thumbSize.height());
        // The blob stays valid until this thread's statement runs again.
        int bytes = 0;
        const void* data =
            valid ? row.GetBlobField(row.FieldIndex(QStringLiteral("thumb_data")), bytes) : nullptr;
        if (valid && data && bytes > 0 && image)
            item->ReadThumbRow(row);
        hold.Release();
        item->SetThumbId(id);
        if (!valid) {
            item->PutThumbnail(nullptr, false);
            item->SetThumbnailDirty(1);
            if (onDisk != stored) {
                item->SetImage(nullptr);
                item->PutWorkImage(nullptr, true);
                if (item->GetModifiedTime() != onDisk) {
                    item->RefreshFileStatus();
                    item->FreePictures(false, true);
                }
            }
            return;
        }
        if (!data || bytes <= 0)
            return;
        const bool folder = item->IsFolder();
        auto picture = std::make_unique<CxImage>(folder ? CXIMAGE_FORMAT_BMP : CXIMAGE_FORMAT_JPG);
        if (!picture->Decode(QByteArray::fromRawData(static_cast<const char*>(data), bytes),
                             folder ? CXIMAGE_FORMAT_BMP : CXIMAGE_FORMAT_JPG) ||
            !picture->IsValid()) {
            // Made again from the file and the row rewritten.
            item->SetThumbnailDirty(1);
            return;
        }
        if (folder) {
            picture->SetTransIndex(0);
            picture->SetTransColor(qRgb(255, 255, 255));
        }
        CxImage* shown = picture.release();
        if (item->HasEditHistory() && !WorkImageCarriesEdits(item)) {
            shown = item->RebaseEditHistory(shown, 0);
            item->SetThumbnailDirty(0);
        }
        item->PutThumbnail(shown, true);
    } catch (const CppSQLite3Exception&) {
    }
}

bool CThumbWnd::GenerateThumbnail(CItemFile* item, bool notify) {
    if (!item || Cancelled())
        return false;
    CxImage* picture = MakeThumbnail(item);
    // Thumbnails that show unsaved edits are never written.
    if (picture && item->HasEditHistory() && !WorkImageCarriesEdits(item)) {
        picture = item->RebaseEditHistory(picture, 0);
        item->SetThumbnailDirty(0);
    }
    if (Cancelled()) {
        delete picture;
        return false;
    }
    const bool made = picture != nullptr;
    item->PutThumbnail(picture, notify);
    return made;
}

void CThumbWnd::StoreThumbnail(CItemFile* item, CppSQLite3DB* db) {
    PassStatements sql(db);
    StoreThumbnail(item, sql);
}

void CThumbWnd::StoreThumbnail(CItemFile* item, PassStatements& sql) {
    EncodedThumbnail encoded;
    if (sql.Connection() && EncodeThumbnail(item, encoded))
        WriteEncodedThumbnail(item, sql, encoded);
}

bool CThumbWnd::EncodeThumbnail(CItemFile* item, EncodedThumbnail& encoded) {
    if (Cancelled() || !item || !item->IsThumbnailDirty())
        return false;
    // Asked once: the picture window may switch the item to its working picture meanwhile.
    const CxImage* picture = item->GetListImage();
    if (!picture)
        return false;
    const bool folder = item->IsFolder();
    try {
        if (!(folder ? picture->Encode(encoded.data, CXIMAGE_FORMAT_BMP)
                     : EncodeOpaque(*picture, encoded.data)))
            encoded.data.clear();
    } catch (const std::exception&) {
        encoded.data.clear();
    }
    encoded.width = picture->GetWidth();
    encoded.height = picture->GetHeight();
    return !Cancelled();
}

void CThumbWnd::WriteEncodedThumbnail(CItemFile* item, PassStatements& sql, const EncodedThumbnail& encoded) {
    if (Cancelled())
        return;
    if (!encoded.data.isEmpty())
        WriteThumbnailRow(item, sql, encoded);
    item->SetThumbnailDirty(0);
}

void CThumbWnd::WriteThumbnailRow(CItemFile* item, PassStatements& sql, const EncodedThumbnail& encoded) {
    const QByteArray& data = encoded.data;
    try {
        const qint64 id = item->GetThumbId();
        CppSQLite3Statement& statement = sql.Write(id == 0);
        // The insert's columns 3 to 18 but 13 and 14 are the update's 1 to 14.
        int column = 1;
        if (id == 0) {
            statement.BindNull(column++);
            statement.BindInt64(column++, item->GetFileId());
        }
        statement.BindInt(column++, int(item->GetWidth()));
        statement.BindInt(column++, int(item->GetHeight()));
        statement.BindInt(column++, item->GetBpp());
        statement.BindInt(column++, 0);
        statement.BindInt(column++, item->GetFrameCount());
        statement.BindInt(column++, item->GetMetadataFlags());
        statement.BindInt(column++, item->GetOrientation());
        statement.BindInt(column++, int(data.size()));
        statement.BindInt(column++, encoded.width);
        statement.BindInt(column++, encoded.height);
        if (id == 0) {
            statement.BindInt(column++, 0);
            statement.BindInt(column++, 0);
        }
        statement.BindInt64(column++, item->GetModifiedTime());
        statement.BindBlob(column++, data.constData(), int(data.size()));
        statement.BindInt(column++, item->GetXDpi());
        statement.BindInt(column++, item->GetYDpi());
        if (id != 0)
            statement.BindInt64(column++, id);
        statement.ExecUpdate();
        if (id == 0)
            item->SetThumbId(sql.Connection()->LastRowId());
    } catch (const CppSQLite3Exception&) {
    }
}

void CThumbWnd::StoreItemJob(CItemFile* item) {
    if (!GenerateThumbnail(item, true) || Cancelled() || !TakesPartInCache(item))
        return;
    CDBManager2* catalogue = CDBManager2::GetInstance();
    if (!catalogue || !catalogue->FindThumbDB(m_thumbSize.width(), m_thumbSize.height()))
        return;
    CppSQLite3DB* db = catalogue->AcquireThumbConnection(m_thumbSize);
    if (!db)
        return;
    {
        ThumbDBWait wait(db, this);
        CThumbDBMonitor monitor(db);
        if (!monitor.Failed())
            StoreThumbnail(item, db);
    }
    catalogue->ReleaseThumbConnection(m_thumbSize, db);
}
