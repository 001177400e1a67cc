#pragma once
// How a tab's old folder source is freed: a thumbnail worker left to finish on its own may still
// read it. The thumbnail manager installs its release when it is first made; until then no
// worker runs and a source is freed at once. User-interface thread.
#include <memory>

class CItemFolder;

using ItemFolderRelease = void (*)(std::unique_ptr<CItemFolder> source);

void SetItemFolderRelease(ItemFolderRelease release);
// Frees source (null: nothing) through the installed release.
void ReleaseItemFolder(std::unique_ptr<CItemFolder> source);
