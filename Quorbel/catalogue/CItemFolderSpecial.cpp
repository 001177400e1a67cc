/*
 * Serves the special sets from one table: the icon, the text key and the SQL condition are looked
 * up by m_nSpecialKind at each call. SetSpecialKind therefore takes effect with the next call, and
 * until it is called the kind is kSpecialNone, which finds no entry.
 */
#include "Quorbel/catalogue/CItemFolderSpecial.h"

#include "Quorbel/catalogue/CatalogueTexts.h"
#include "Quorbel/catalogue/KindIcons.h"

namespace {

struct SpecialSet {
    int icon;
    const char* key;
    const char* condition;
};

const SpecialSet* Find(int kind) {
    static const SpecialSet sets[] = {
        {kIconTagged, "ID_SPECIAL_TAGGED", "file_tagged=1"},
        {kIconEdited, "ID_SPECIAL_EDITED", "file_img_edited=1"},
        {kIconUncategorized, "ID_SPECIAL_UNCATEGORIZED", "file_is_categoried IS NULL"},
        {kIconNoTags, "ID_SPECIAL_NO_TAGS", "file_has_tags IS NULL"},
    };
    // The kind is turned straight into an index, so the entries must keep the order of
    // SpecialListKind: 13 gives index 2, the uncategorized set.
    return kind >= kSpecialTagged && kind <= kSpecialNoTags ? &sets[kind - kSpecialTagged] : nullptr;
}

} // namespace

CItemFolderSpecial::CItemFolderSpecial(const QString& path, CDBManager2* catalogue, QObject* owner)
    : CItemFolderAttributeList(path, catalogue, owner) {}

QIcon CItemFolderSpecial::GetKindIcon() {
    const SpecialSet* set = Find(m_nSpecialKind);
    return set ? KindIcon(set->icon) : QIcon();
}

QString CItemFolderSpecial::KindText() {
    const SpecialSet* set = Find(m_nSpecialKind);
    return set ? CatalogueText(QString::fromLatin1(set->key)) : QString();
}

QString CItemFolderSpecial::Condition() {
    const SpecialSet* set = Find(m_nSpecialKind);
    return set ? QString::fromLatin1(set->condition) : QString();
}
