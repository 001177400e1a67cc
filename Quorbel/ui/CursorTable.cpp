#include "Quorbel/ui/CursorTable.h"

#include <QWidget>

#include "Quorbel/ui/ResourceManager.h"

namespace {

CursorTable* s_table = nullptr;
const std::optional<QCursor> kNone;

bool SameCursor(const QCursor& a, const QCursor& b) {
    if (a.shape() != b.shape())
        return false;
    return a.shape() != Qt::BitmapCursor ||
           (a.pixmap().cacheKey() == b.pixmap().cacheKey() && a.hotSpot() == b.hotSpot());
}

} // namespace

CursorTable::CursorTable(const PictureLoader& load) : m_default(Qt::ArrowCursor) {
    m_cursors[0] = QCursor(Qt::ArrowCursor);
    m_cursors[1] = QCursor(Qt::SizeAllCursor);
    for (size_t i = 0; i < kResources.size(); ++i) {
        const QPixmap picture = load(kResources[i]);
        if (picture.isNull())
            continue;
        const QPoint hot = HotSpotOf(kResources[i]);
        m_cursors[i + 2] = QCursor(picture, hot.x(), hot.y());
    }
}

bool CursorTable::Create() {
    if (s_table)
        return false;
    // Never freed: windows keep using the cursors until the process ends.
    s_table = new CursorTable(&ResourceManager::LoadPicture);
    return true;
}

CursorTable* CursorTable::Instance() {
    return s_table;
}

QPoint CursorTable::HotSpotOf(int resourceId) {
    switch (resourceId) {
    case 486:
        return QPoint(7, 7);
    case 487:
        return QPoint(8, 9);
    case 495:
        return QPoint(15, 15);
    default:
        return QPoint(16, 16);
    }
}

void CursorTable::Select(int id) {
    const std::optional<QCursor>& cursor = CursorOf(id);
    m_selected = cursor ? &*cursor : nullptr;
}

QCursor CursorTable::Current() const {
    return m_selected ? *m_selected : m_default;
}

const std::optional<QCursor>& CursorTable::CursorOf(int id) const {
    if (id < 1 || id > kCount)
        return kNone;
    return m_cursors[size_t(id - 1)];
}

void SetAppCursor(QWidget* window, int id) {
    CursorTable::Create();
    CursorTable* table = CursorTable::Instance();
    table->Select(id);
    if (!window)
        return;
    const QCursor cursor = table->Current();
    if (!window->testAttribute(Qt::WA_SetCursor) || !SameCursor(window->cursor(), cursor))
        window->setCursor(cursor);
}
