#pragma once
// A tab's file list. Until the thumbnail list is built this is a plain list of the folder's
// entries with their shell icons, keeping what the frame and the work view ask of the list: the
// location (loaded at once or recorded for later), the view mode, the thumbnail size, selection
// by name and the folder's file types.
//
// Virtual folders ("Category:\..." and the others) are recorded as paths and list nothing yet.
// User-interface thread only.
#include <QHash>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include "platform/shell/ItemIdList.h"

class CShellListCtrl : public QListWidget {
    Q_OBJECT
public:
    // The list's view modes (0: none yet).
    enum ListViewMode {
        kNoViewMode = 0,
        kThumbnails = 1,
        kThumbnailsDetails = 2,
        kThumbnailsTiles = 3,
        kFilestrip = 4,
        kTiles = 5,
        kIcons = 6,
        kList = 7,
        kDetails = 8,
    };

    explicit CShellListCtrl(QWidget* parent = nullptr);

    // Shows the folder of the list (or of the path); false when it is no folder. A virtual path
    // is recorded and lists nothing.
    virtual bool BrowsePidl(LPCITEMIDLIST pidl);
    virtual bool BrowsePath(const QString& path);
    // Records the location without loading it; LoadPending loads it.
    virtual void SetPidlDeferred(LPCITEMIDLIST pidl);
    virtual void SetPathDeferred(const QString& path);
    bool IsLoadPending() const { return m_bLoadPending; }
    bool LoadPending();

    virtual void SetThumbnailSize(int width, int height);
    int GetThumbnailWidth() const { return m_nThumbWidth; }
    int GetThumbnailHeight() const { return m_nThumbHeight; }
    virtual void SetViewMode(int mode);
    int GetViewMode() const { return m_nViewMode; }

    // Selects and focuses the entry of that name: the exact name first, else one that matches
    // without case. False when none does.
    virtual bool SelectItemByName(const QString& name);
    QString SelectedName() const;

    // The folder path or virtual path shown ("" before the first browse).
    const QString& GetCurrentPath() const { return m_strPath; }
    // A new list of the folder shown, null for a virtual folder or none.
    LPITEMIDLIST GetCurrentPidl() const;

    // The distinct extensions of the listed files, in listing order, without case (lower case);
    // BuildExtensionList reads the listing again, GetExtensionList gives the list last built.
    virtual QStringList BuildExtensionList();
    virtual QStringList GetExtensionList();
    // Extension -> type name, for the extensions last built.
    virtual QHash<QString, QString> GetExtensionMap() const { return m_extensionTypes; }

signals:
    // A folder was listed (not for a location only recorded).
    void locationLoaded();

private:
    bool Load(const QString& path);

    QString m_strPath;
    bool m_bLoadPending = false;
    int m_nViewMode = kThumbnails;
    int m_nThumbWidth = 160;
    int m_nThumbHeight = 120;
    QStringList m_extensions;
    QHash<QString, QString> m_extensionTypes;
};
