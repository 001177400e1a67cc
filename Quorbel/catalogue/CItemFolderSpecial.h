#pragma once
// A special set of files ("Special:\tagged", "edited", "uncategorized" or "notags"). Threads:
// the user-interface thread only.
#include "Quorbel/catalogue/CItemFolderAttributeList.h"

// The special sets; 10 is what the path parser reports for no set.
enum SpecialListKind : int {
    kSpecialNone = 10,
    kSpecialTagged = 11,
    kSpecialEdited = 12,
    kSpecialUncategorized = 13,
    kSpecialNoTags = 14,
};

class CItemFolderSpecial : public CItemFolderAttributeList {
public:
    CItemFolderSpecial(const QString& path, CDBManager2* catalogue, QObject* owner);

    void SetSpecialKind(int kind) { m_nSpecialKind = kind; }
    int GetSpecialKind() const { return m_nSpecialKind; }
    // Null for a kind outside 11 to 14.
    QIcon GetKindIcon() override;
    int GetKind() override { return kSpecialSet; }

protected:
    // Empty for a kind outside 11 to 14.
    QString KindText() override;
    QString Condition() override;

private:
    int m_nSpecialKind = kSpecialNone;
};
