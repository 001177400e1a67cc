#pragma once
// The files with one rating ("Rating:\3"; 0 lists the files without a rating). Threads: the
// user-interface thread only.
#include "Quorbel/catalogue/CItemFolderAttributeList.h"

class CItemFolderRating : public CItemFolderAttributeList {
public:
    CItemFolderRating(const QString& path, CDBManager2* catalogue, QObject* owner);

    void SetRating(int rating) { m_nRating = rating; }
    int GetRating() const { return m_nRating; }
    QIcon GetKindIcon() override;
    int GetKind() override { return kRating; }

protected:
    QString KindText() override;
    // Ratings outside 0 to 5 list nothing.
    QString Condition() override;

private:
    int m_nRating = 0;
};
