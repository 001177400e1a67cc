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
    const QList<ShellChild> children =
        folder->EnumObjects(SHCONTF_NONFOLDERS | SHCONTF_WITHOUTREADONLY | SHCONTF_WITHOUTSTATUS);
    m_items.reserve(m_items.size() + size_t(children.size()));
    for (const ShellChild& child : children) {
        if ((child.attributes & (SFGAO_FOLDER | SFGAO_HIDDEN)) == 0 && ImageTypeFromPath(child.name) != 0)
            Append(child.name);
    }
}

PhotoItem* PhotoFolder::GetItemAt(int position) const {
    return position >= 0 && position < GetCount() ? m_items[size_t(position)].get() : nullptr;
}

PhotoItem* PhotoFolder::FindOrAdd(const QString& name) {
    if (name.isEmpty())
        return nullptr;
    PhotoItem* caseless = nullptr;
    for (const auto& item : m_items) {
        const QString itemName = item->GetFileName();
        if (itemName == name)
            return item.get();
        if (!caseless && itemName.compare(name, Qt::CaseInsensitive) == 0)
            caseless = item.get();
    }
    if (caseless)
        return caseless;
    return ImageTypeFromPath(name) != 0 ? Append(name) : nullptr;
}

PhotoItem* PhotoFolder::Append(const QString& name) {
    AssertNoReader();
    auto item = std::make_unique<PhotoItem>(this, name, m_owner);
    item->SetPosition(GetCount());
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

bool PhotoFolder::Remove(PhotoItem* item) {
    if (!item || GetItemAt(item->GetPosition()) != item)
        return false;
    AssertNoReader();
    const int position = item->GetPosition();
    m_items.erase(m_items.begin() + position);
    for (int later = position; later < GetCount(); ++later)
        m_items[size_t(later)]->SetPosition(later);
    return true;
}

} // namespace QuorbelEye
