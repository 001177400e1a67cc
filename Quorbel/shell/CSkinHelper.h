#pragma once
// The process-wide skin registry: the main commands' short names by command id and the folder of
// the skins. Start-up makes and fills it once, exit deletes it; nothing looks a name up yet.
// User-interface thread only.
#include <QHash>
#include <QString>

#include "platform/WinTypes.h"

class CSkinHelper {
public:
    // The instance, made on first use; null when it cannot be made.
    static CSkinHelper* GetInstance();
    // The instance if it exists, without making one.
    static CSkinHelper* Instance();
    // Deletes the instance and clears the pointer.
    static void DeleteInstance();

    virtual ~CSkinHelper() = default;

    // Enters every row of the names (a later id replaces an earlier one) and keeps the skin root.
    bool Init(const QHash<int, QString>& commandNames, const QString& skinRoot);

    const QHash<UINT, QString>& CommandNames() const { return m_names; }
    const QString& SkinRoot() const { return m_strSkinRoot; }

private:
    CSkinHelper() = default;

    QHash<UINT, QString> m_names;
    QString m_strSkinRoot;
};
