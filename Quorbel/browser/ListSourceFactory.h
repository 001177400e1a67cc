#pragma once
// How a file list makes its item source: the catalogue's three factories. Each frees the list's
// old source (keeping its sort key for the new one) through CThumbManager::ReleaseAfterLeftWorkers,
// as a thumbnail worker left to finish on its own may still read it; stores the new one in source
// (null on failure) and returns 1 when it stored one; the new source belongs to the list. Tests
// install a factory of fake sources. User-interface thread only.
#include <QString>

#include "platform/shell/ItemIdList.h"

class CItemFolder;
class QObject;
struct ShellLocation;

class ListSourceFactory {
public:
    virtual ~ListSourceFactory() = default;
    virtual int OpenFolderByPidl(LPCITEMIDLIST pidl, CItemFolder*& source, QObject* owner);
    virtual int OpenFolder(const ShellLocation* location, CItemFolder*& source, QObject* owner);
    virtual int OpenVirtualFolder(const QString& path, CItemFolder*& source, QObject* owner);

    // The factory every list uses; the catalogue's own until a test installs another (null puts
    // the catalogue's back). Not owned.
    static ListSourceFactory* Get();
    static void Install(ListSourceFactory* factory);
};
