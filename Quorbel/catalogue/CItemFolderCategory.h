#pragma once
// The files of one category ("Category:\Albums\Family" or "CategoryId:\6"), in the category's own
// order and stacks. Threads: the user-interface thread only.
#include "Quorbel/catalogue/CItemFolderMapList.h"

class CItemFolderCategory : public CItemFolderMapList {
public:
    CItemFolderCategory(const QString& path, CDBManager2* catalogue, qint64 categoryId, QObject* owner);

    // "[<categories>: <last name of the path>]", made once.
    QString GetDisplayName() override;
    QIcon GetKindIcon() override;
    // The categories text followed by the path from its first ":" on, made once.
    QString GetTitle() override;
    int GetKind() override { return kCategory; }

protected:
    const MapStores& Stores() const override;
    CItemFile* NewRowItem(const FileRowValues& row, const MapRowValues& map, const QString& folder) override;

private:
    QString m_strTitle;
};
