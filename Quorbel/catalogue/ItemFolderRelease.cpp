/*
 * Passes a folder source to the installed function, or lets the unique_ptr parameter destroy it
 * when none is set.
 */
#include "Quorbel/catalogue/ItemFolderRelease.h"

#include "Quorbel/catalogue/CItemFolder.h"

namespace {
ItemFolderRelease g_release = nullptr;
}

void SetItemFolderRelease(ItemFolderRelease release) {
    g_release = release;
}

void ReleaseItemFolder(std::unique_ptr<CItemFolder> source) {
    if (g_release)
        g_release(std::move(source));
}
