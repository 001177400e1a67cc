/*
 * Keeps the names of a folder's pictures in a vector and turns a name into an item when its
 * position is asked for. Scan and FindOrAdd add names, GetItemAt makes the item and gives it its
 * position, and Remove renumbers the items behind the gap. The mutex guards only the looking up
 * and making of items; changes to the vector rely on no reader being active.
 */
#include "QuorbelEye/PhotoFolder.h"

#include "Quorbel/image/ImageFiles.h"
#include "QuorbelEye/PhotoItem.h"
#include "platform/shell/ShellFolder.h"

namespace QuorbelEye {

PhotoFolder::PhotoFolder(const QString& folderPath, QObject* owner)
    : m_folderPath(folderPath), m_owner(owner) {}

PhotoFolder::~PhotoFolder() {
    AssertNoReader();
}

void PhotoFolder::AssertNoReader() const {
    Q_ASSERT_X(m_readers.load() == 0, "PhotoFolder", "changed while a reader holds it");
}

void PhotoFolder::Scan() {
    AssertNoReader();
    const std::unique_ptr<ShellFolder> folder = ShellFolder::BindToPath(m_folderPath);
    if (!folder)
        return;
    // Hidden entries are left out by not asking for them; folders are asked for none. The list
    // needs the names alone, so the walk reads no file's status it can do without.
    QList<ShellChild> children =
        folder->EnumObjects(SHCONTF_NONFOLDERS | SHCONTF_WITHOUTREADONLY | SHCONTF_WITHOUTSTATUS);
    m_entries.reserve(m_entries.size() + size_t(children.size()));
    for (ShellChild& child : children) {
        if ((child.attributes & (SFGAO_FOLDER | SFGAO_HIDDEN)) == 0 && ImageTypeFromPath(child.name) != 0)
            m_entries.push_back({std::move(child.name), nullptr});
    }
}

PhotoItem* PhotoFolder::GetItemAt(int position) {
    if (position < 0 || position >= GetCount())
        return nullptr;
    // Looking and making are one step under the lock, so two threads asking for one position get
    // the same item.
    const std::lock_guard<std::mutex> lock(m_making);
    Entry& entry = m_entries[size_t(position)];
    if (!entry.item) {
        entry.item = std::make_unique<PhotoItem>(this, entry.name, m_owner);
        entry.item->SetPosition(position);
    }
    return entry.item.get();
}

PhotoItem* PhotoFolder::GetMadeItemAt(int position) const {
    if (position < 0 || position >= GetCount())
        return nullptr;
    const std::lock_guard<std::mutex> lock(m_making);
    return m_entries[size_t(position)].item.get();
}

PhotoItem* PhotoFolder::FindOrAdd(const QString& name) {
    if (name.isEmpty())
        return nullptr;
    // An exact match wins even behind a caseless one: with "A.jpg" then "a.jpg" listed, "a.jpg"
    // gives position 1, not 0.
    int caseless = -1;
    for (int position = 0; position < GetCount(); ++position) {
        const QString& entryName = m_entries[size_t(position)].name;
        if (entryName == name)
            return GetItemAt(position);
        if (caseless < 0 && entryName.compare(name, Qt::CaseInsensitive) == 0)
            caseless = position;
    }
    if (caseless >= 0)
        return GetItemAt(caseless);
    return ImageTypeFromPath(name) != 0 ? Append(name) : nullptr;
}

PhotoItem* PhotoFolder::Append(const QString& name) {
    AssertNoReader();
    m_entries.push_back({name, nullptr});
    return GetItemAt(GetCount() - 1);
}

bool PhotoFolder::Remove(PhotoItem* item) {
    // The pointer must match the item made at its own position, which rejects an item of another
    // list.
    if (!item || GetMadeItemAt(item->GetPosition()) != item)
        return false;
    AssertNoReader();
    // Read before the erase, which frees the item.
    const int position = item->GetPosition();
    m_entries.erase(m_entries.begin() + position);
    // Entries without an item need no new number: GetItemAt sets it when it makes one.
    for (int later = position; later < GetCount(); ++later) {
        if (PhotoItem* made = m_entries[size_t(later)].item.get())
            made->SetPosition(later);
    }
    return true;
}

} // namespace QuorbelEye
