/*
 * Gives each test a real folder tree in a temporary directory, a new address bar, and helpers to
 * turn relative paths into item lists and to read the crumbs back. The category tree exists only
 * after InstallTree, which hands it to the bar through a static provider. A derived SetUp has to
 * run this one first, because `root` is empty and `bar` is null until then.
 */
#pragma once
// An address bar over a folder tree the test makes, and a category tree of its own.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CBreadcrumbMenuButton.h"
#include "Quorbel/browser/CCategoryTreeCtrl.h"

// Lets unique_ptr release an item list through the shell helper. A null list is never passed on,
// since unique_ptr skips the deleter then.
struct FreeList {
    void operator()(ITEMIDLIST* list) const { g_oShellHelper.FreeITEMID(list); }
};
using OwnedList = std::unique_ptr<ITEMIDLIST, FreeList>;

class BreadcrumbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Symbolic links in the temporary path are resolved, so paths compared as text have one
        // spelling.
        root = QDir(dir.path()).canonicalPath();
        bar = std::make_unique<CBreadcrumbBar>();
        bar->resize(1400, bar->sizeHint().height());
    }
    // The provider is static and holds a bare pointer to this fixture's tree, so it must be
    // cleared before the tree is destroyed or the next test would inherit it.
    void TearDown() override { CBreadcrumbBar::SetCategoryTreeProvider({}); }

    QString Path(const QString& relative) const { return root + "/" + relative; }
    void MakeDir(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(Path(relative))); }
    void MakeFile(const QString& relative) const {
        QFile file(Path(relative));
        // Opening for writing creates the file empty, and QFile closes it when it goes out of
        // scope.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    static OwnedList ListOf(const QString& path) {
        LPITEMIDLIST list = nullptr;
        EXPECT_TRUE(SUCCEEDED(g_oShellHelper.GetIDListFromPath(path, list))) << path.toStdString();
        // The caller owns the result and has to keep it for as long as it uses the raw pointer.
        return OwnedList(list);
    }
    // The names of the crumbs in use, from the root.
    QStringList CrumbNames() const {
        QStringList names;
        for (int n = 0; n < bar->CrumbsInUse(); ++n)
            names << bar->GetCrumbButton(n)->text();
        return names;
    }
    // The components of the test folder's path below "/".
    QStringList RootLevels() const { return root.split('/', Qt::SkipEmptyParts); }
    // A category tree with Categories > Trips > {Paris, Rome, Oslo} and Categories > Work.
    void InstallTree() {
        tree = std::make_unique<CCategoryTreeCtrl>();
        HTREEITEM categories = tree->Root(kCategoryNode);
        auto add = [&](HTREEITEM parent, const char* name) {
            // The ids count up from 1 in order of insertion: Trips 1, Paris 2, Rome 3, Oslo 4,
            // Work 5.
            return CCategoryTreeCtrl::InsertNode(tree.get(), parent, kCategoryNode, ++lastId, name, QIcon());
        };
        trips = add(categories, "Trips");
        for (const char* city : {"Paris", "Rome", "Oslo"})
            add(trips, city);
        add(categories, "Work");
        CCategoryTreeCtrl* given = tree.get();
        // The lambda copies the pointer and not the ownership; the tree stays with the fixture.
        CBreadcrumbBar::SetCategoryTreeProvider([given] { return given; });
    }

    QTemporaryDir dir;
    QString root;
    std::unique_ptr<CBreadcrumbBar> bar;
    std::unique_ptr<CCategoryTreeCtrl> tree;
    HTREEITEM trips = nullptr;
    qint64 lastId = 0;
};
