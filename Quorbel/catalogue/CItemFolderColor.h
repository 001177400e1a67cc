#pragma once
// The files with one colour label ("Color:\2"; 0 lists the files without a label). Threads: the
// user-interface thread only.
#include "Quorbel/catalogue/CItemFolderAttributeList.h"

class CItemFolderColor : public CItemFolderAttributeList {
public:
    CItemFolderColor(const QString& path, CDBManager2* catalogue, QObject* owner);

    void SetColor(int color) { m_nColor = color; }
    int GetColor() const { return m_nColor; }
    QIcon GetKindIcon() override;
    int GetKind() override { return kColorLabel; }

protected:
    QString KindText() override;
    // Labels outside 0 to 5 list nothing.
    QString Condition() override;

private:
    int m_nColor = 0;
};
