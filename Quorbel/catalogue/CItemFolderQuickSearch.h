#pragma once
// The files whose names contain a text ("QS:\50%"): the text after the path's last "\", matched
// as SQLite's LIKE does (letters A to Z without case), its own "%", "_" and "\" taken literally.
// Threads: the user-interface thread only.
#include "Quorbel/catalogue/CItemFolderAttributeList.h"

class CItemFolderQuickSearch : public CItemFolderAttributeList {
public:
    // On the process's catalogue object.
    CItemFolderQuickSearch(const QString& path, QObject* owner);

    const QString& GetSearchText() const { return m_strSearchText; }
    QIcon GetKindIcon() override;
    int GetKind() override { return kQuickSearch; }

protected:
    // "<search results>: <text>", made once.
    QString KindText() override;
    QString Condition() override;
    void BindCondition(CppSQLite3Statement& statement) override;

private:
    QString m_strKindText;
    QString m_strSearchText;
};
