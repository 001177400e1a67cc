#pragma once
// The files of one tag ("Tag:\sea" or "TagId:\7"), in the tag's own order and stacks. Threads:
// the user-interface thread only.
#include "Quorbel/catalogue/CItemFolderMapList.h"

class CItemFolderTag : public CItemFolderMapList {
public:
    CItemFolderTag(const QString& path, CDBManager2* catalogue, qint64 tagId, QObject* owner);

    // "[<kind text>]", made once; the kind text is "<tags>: <tag name>".
    QString GetDisplayName() override;
    QIcon GetKindIcon() override;
    QString GetTitle() override;
    int GetKind() override { return kTag; }

protected:
    const MapStores& Stores() const override;
    CItemFile* NewRowItem(const FileRowValues& row, const MapRowValues& map, const QString& folder) override;

private:
    QString KindText();
};
