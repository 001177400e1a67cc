/*
 * Forwards the three ways of opening a folder to the CDBManager2 singleton, and keeps the one
 * factory pointer that Get hands out and Install swaps.
 */
#include "Quorbel/browser/ListSourceFactory.h"

#include "Quorbel/catalogue/CDBManager2.h"

namespace {

ListSourceFactory g_catalogueFactory;
// Starts at the built-in factory and goes back to it on Install(null), so Get never answers null.
ListSourceFactory* g_factory = &g_catalogueFactory;

} // namespace

int ListSourceFactory::OpenFolderByPidl(LPCITEMIDLIST pidl, CItemFolder*& source, QObject* owner) {
    return CDBManager2::GetInstance()->OpenFolderByPidl(pidl, source, owner);
}

int ListSourceFactory::OpenFolder(const ShellLocation* location, CItemFolder*& source, QObject* owner) {
    return CDBManager2::GetInstance()->OpenFolder(location, source, owner);
}

int ListSourceFactory::OpenVirtualFolder(const QString& path, CItemFolder*& source, QObject* owner) {
    return CDBManager2::GetInstance()->OpenVirtualFolder(path, source, owner);
}

ListSourceFactory* ListSourceFactory::Get() {
    return g_factory;
}

void ListSourceFactory::Install(ListSourceFactory* factory) {
    g_factory = factory ? factory : &g_catalogueFactory;
}
